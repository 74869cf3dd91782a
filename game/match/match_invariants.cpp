/*
 * Checks a running match against its rules and reports each break as a rule name with the values
 * that show it. CheckFrame first empties the life watch's store, then looks up the scene's
 * GameManager and passes it through four checks that append to one list. The checks only read the
 * match; what they remember between frames is the end's frame count, winner and caught count,
 * where caught hiders stood and each hider's last status. CheckStatuses must run before
 * CheckAfterTheEnd, because it counts the ENDGAME frames and stores the winner and caught count
 * the latter compares with.
 */
#include "game/match/match_invariants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/life_watch.h"
#include "engine/core/world.h"
#include "engine/nav/nav_agent.h"
#include "game/ai/enemy_controller.h"
#include "game/characters/field_of_view.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"

// What the engine's life watch tells between two checks, kept for the next one.
class MatchInvariants::StaleCalls : public engine::LifeWatch {
public:
    // The text is built during the call, so a finding keeps no pointer to a component that may be
    // gone when it is read.
    void OnStaleCall(const engine::Component& c, const char* step, const char* why) override {
        Add({"no call after destruction",
             std::string(step) + " reached " + c.TypeName() + " on '" + c.Object().Path() + "', but " + why});
    }
    void OnDestroyedRef(const std::string& typeName) override {
        Add({"no use after destruction", "code went through a reference to a " + typeName + " whose object was destroyed"});
    }
    // Hands the findings over once and leaves the store empty, so the limit in Add counts afresh
    // from here.
    std::vector<MatchViolation> Take() {
        std::vector<MatchViolation> taken = std::move(found_);
        // A moved-from vector is valid but its content is unspecified; clear() makes sure it is
        // empty.
        found_.clear();
        return taken;
    }

private:
    void Add(MatchViolation v) {
        // The limit holds between two calls of Take: the 17th finding of one frame is dropped, the
        // first of the next is kept.
        if (found_.size() < 16) found_.push_back(std::move(v));  // the first few say enough
    }
    std::vector<MatchViolation> found_;
};

namespace {

std::string NameOf(const NPCController* c) { return c ? "'" + c->Object().Name() + "'" : "an empty entry"; }

// Two characters give "'AI 1', 'AI 4'". An empty list gives "none", which the caught count message
// needs when the count is above zero but no hider is caught.
std::string Names(const std::vector<const NPCController*>& all) {
    std::string text;
    for (const NPCController* c : all) text += (text.empty() ? "" : ", ") + NameOf(c);
    return text.empty() ? "none" : text;
}

std::string Text(NPCStatus s) { return engine::EnumText(s); }
std::string Text(NPCMode m) { return engine::EnumText(m); }

bool IsEnd(NPCStatus s) { return s == NPCStatus::WIN || s == NPCStatus::LOSE; }
// A hider getting up (REVIVAL) is still caught for the status rules, though the caught count takes
// in DIE alone.
bool IsCaught(NPCStatus s) { return s == NPCStatus::DIE || s == NPCStatus::REVIVAL; }

using List = std::vector<engine::Ref<NPCController>>;

// The characters of a list that still live.
std::vector<const NPCController*> Living(const List& list) {
    // Skips destroyed entries, which CheckLists reports, but keeps duplicates: CheckSides needs
    // them to see a character listed twice.
    std::vector<const NPCController*> out;
    for (const auto& r : list)
        if (const NPCController* c = r.Get()) out.push_back(c);
    return out;
}

}  // namespace

// The engine gets a plain pointer to the watch, so the watch lives on the heap, where its address
// stays the same for the checker's whole life.
MatchInvariants::MatchInvariants() : stale_(std::make_unique<StaleCalls>()) { engine::SetActiveLifeWatch(stale_.get()); }

MatchInvariants::~MatchInvariants() {
    // Must happen before stale_ is freed, which follows this body, or the engine would keep a
    // dangling pointer. A watch that someone else has set since is left in place.
    if (engine::ActiveLifeWatch() == stale_.get()) engine::SetActiveLifeWatch(nullptr);
}

// Empties the same store as CheckFrame, so a finding already returned with a frame does not come
// back here.
std::vector<MatchViolation> MatchInvariants::TakeLateCalls() { return stale_->Take(); }

std::vector<MatchViolation> MatchInvariants::CheckFrame(engine::World& world) {
    ++frames_;
    // Taken before the manager is looked up, so that stale calls made while no match exists are
    // still reported.
    std::vector<MatchViolation> out = stale_->Take();
    const GameManager* gm = GameManager::Instance(world).Get();
    if (!gm) return out;  // between scenes: nothing to hold
    // Ids and statuses from one scene mean nothing in the next. endWinner_ and endCaught_ need no
    // reset: they are read from the second ENDGAME frame on, and the first one sets them.
    if (scene_.Get() != gm) {  // a new scene: forget the last one
        scene_ = GameManager::Instance(world);
        endFrames_ = 0;
        caughtAt_.clear();
        lastStatus_.clear();
    }
    CheckLists(*gm, out);
    CheckSides(*gm, out);
    CheckStatuses(*gm, out);
    CheckAfterTheEnd(*gm, out);
    return out;
}

// Lists hold Refs, never owners: an entry whose character was destroyed is a
// character the match goes on counting after it is gone.
void MatchInvariants::CheckLists(const GameManager& gm, std::vector<MatchViolation>& out) const {
    // Tells two cases apart: a Ref that yields null, whose character is gone, and a character
    // still there although its destruction was requested. The index is part of the message, as in
    // "ListHiderCtrl[2]".
    auto check = [&](const char* name, const List& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const NPCController* c = list[i].Get();
            if (!c)
                out.push_back({"listed characters live", std::string(name) + "[" + std::to_string(i) +
                                                             "] refers to a character that was destroyed"});
            else if (c->Object().IsDestroyRequested())
                out.push_back({"listed characters live", std::string(name) + "[" + std::to_string(i) + "] (" + NameOf(c) +
                                                             ") outlived the frame that destroyed it"});
        }
    };
    check("ListNPCCtrl", gm.ListNPCCtrl);
    check("ListHiderCtrl", gm.ListHiderCtrl);
    check("ListSeekerCtrl", gm.ListSeekerCtrl);
    // A missing player is a fault only once a mode is chosen.
    if (gm.GameplayMode() != GameMode::NONE && !gm.PlayerCtrl())
        out.push_back({"listed characters live", "the match runs without a live player character"});
}

// Once the match is started the hider and seeker lists split the characters
// (the AI ones and the player): each in exactly one list, none left out.
void MatchInvariants::CheckSides(const GameManager& gm, std::vector<MatchViolation>& out) const {
    // Before a mode is chosen both side lists must be empty, and the rules below, which need
    // sides, do not apply yet.
    if (gm.GameplayMode() == GameMode::NONE) {
        if (!gm.ListHiderCtrl.empty() || !gm.ListSeekerCtrl.empty())
            out.push_back({"sides split the characters", "sides were chosen before the match started: " +
                                                             std::to_string(gm.ListHiderCtrl.size()) + " hiders, " +
                                                             std::to_string(gm.ListSeekerCtrl.size()) + " seekers"});
        return;
    }
    std::vector<const NPCController*> everyone = Living(gm.ListNPCCtrl);
    const NPCController* player = gm.PlayerCtrl().Get();
    if (player) everyone.push_back(player);
    const std::vector<const NPCController*> hiders = Living(gm.ListHiderCtrl), seekers = Living(gm.ListSeekerCtrl);

    std::vector<const NPCController*> missing, twice, strangers;
    for (const NPCController* c : everyone) {
        // The sum over both lists covers both kinds of duplicate: twice among the hiders gives 2 +
        // 0, once on each side gives 1 + 1, and either is reported.
        const auto n = std::count(hiders.begin(), hiders.end(), c) + std::count(seekers.begin(), seekers.end(), c);
        if (n == 0) missing.push_back(c);
        if (n > 1) twice.push_back(c);
    }
    // The second search keeps a stranger that stands in the lists twice from being named twice.
    for (const auto* side : {&hiders, &seekers})
        for (const NPCController* c : *side)
            if (std::find(everyone.begin(), everyone.end(), c) == everyone.end() &&
                std::find(strangers.begin(), strangers.end(), c) == strangers.end())
                strangers.push_back(c);
    if (!missing.empty()) out.push_back({"sides split the characters", "on neither side: " + Names(missing)});
    if (!twice.empty()) out.push_back({"sides split the characters", "listed more than once: " + Names(twice)});
    if (!strangers.empty())
        out.push_back({"sides split the characters", "on a side but not a character of the match: " + Names(strangers)});

    // Only living seekers count: if the level asks for 2 and one of the two listed was destroyed,
    // this reports 1.
    if (static_cast<int>(seekers.size()) != gm.CountSeeker())
        out.push_back({"sides split the characters", "the level asks for " + std::to_string(gm.CountSeeker()) +
                                                         " seekers, the seeker list has " + std::to_string(seekers.size())});
    // A player on both sides passes this test, having been reported above as listed more than
    // once.
    if (player) {
        const bool hides = std::find(hiders.begin(), hiders.end(), player) != hiders.end();
        const bool seeks = std::find(seekers.begin(), seekers.end(), player) != seekers.end();
        if ((gm.GameplayMode() == GameMode::HIDER && !hides) || (gm.GameplayMode() == GameMode::SEEKER && !seeks))
            out.push_back({"sides split the characters", std::string("the player chose to play ") +
                                                             engine::EnumText(gm.GameplayMode()) +
                                                             " but is on the other side"});
    }
}

void MatchInvariants::CheckStatuses(const GameManager& gm, std::vector<MatchViolation>& out) {
    const GameState state = gm.GameStatus();
    const bool playing = state == GameState::START || state == GameState::ENDGAME;
    // The remaining time starts at the maximum and falls: with a maximum of 60 s, 60 left means
    // the seekers are still held, 59.9 that they are released.
    const bool released = playing && gm.TimeGamePlay() < gm.MaxTimeGameplay;  // the clock has begun to run
    // The end of the match (EndGame) runs in the first or second frame of
    // ENDGAME and settles the seekers by the winner, which nothing changes
    // after (CheckAfterTheEnd).
    endFrames_ = state == GameState::ENDGAME ? endFrames_ + 1 : 0;
    if (endFrames_ == 1) {
        endWinner_ = gm.TeamWin();
        endCaught_ = gm.CountNPCIsDie();
    }
    // Frames in START, ENDGAME, ENDGAME count 0, 1, 2, and only the last is judged: on the first,
    // EndGame may not have settled the seekers yet.
    const bool ended = endFrames_ >= 2;
    const std::vector<const NPCController*> hiders = Living(gm.ListHiderCtrl), seekers = Living(gm.ListSeekerCtrl);

    // The caught count is the number of caught hiders.
    std::vector<const NPCController*> caught;
    for (const NPCController* h : hiders)
        if (h->Npcstatus() == NPCStatus::DIE) caught.push_back(h);
    if (gm.CountNPCIsDie() != static_cast<int>(caught.size()))
        out.push_back({"caught count", "the count says " + std::to_string(gm.CountNPCIsDie()) + ", but " +
                                           std::to_string(caught.size()) + " hiders are caught (" + Names(caught) + ")"});

    // Before the match nobody is caught, freed, won or lost.
    if (gm.GameplayMode() == GameMode::NONE) {
        // The side lists should still be empty at this point, so the characters come from
        // ListNPCCtrl and the player.
        std::vector<const NPCController*> all = Living(gm.ListNPCCtrl);
        if (const NPCController* p = gm.PlayerCtrl().Get()) all.push_back(p);
        for (const NPCController* c : all)
            if (IsCaught(c->Npcstatus()) || IsEnd(c->Npcstatus()))
                out.push_back({"status allowed", NameOf(c) + " is " + Text(c->Npcstatus()) + " before the match started"});
    }

    // Built anew each frame, so a freed hider drops out, and one caught again later starts from
    // its new place.
    std::map<uint64_t, CaughtHider> caughtNow;
    for (const NPCController* h : hiders) {
        const NPCStatus s = h->Npcstatus();
        // The seeker role is wrong here at any time; any other role but HIDER is wrong only from
        // START on, as roles may not be given out before.
        if (h->NpcMode() == NPCMode::SEEKER || (playing && h->NpcMode() != NPCMode::HIDER))
            out.push_back({"role matches side", NameOf(h) + " is on the hiders' side in the role " + Text(h->NpcMode())});
        if (IsEnd(s) && state != GameState::ENDGAME)
            out.push_back({"status allowed", NameOf(h) + " is " + Text(s) + " while the match is " +
                                                 engine::EnumText(state)});
        if (h->NpcMode() == NPCMode::HIDER)
            if (const FieldOfView* eyes = h->Vision(); eyes && eyes->Object().ActiveSelf())
                out.push_back({"status allowed", NameOf(h) + " hides with its vision cone shown"});
        // Everything below is for caught hiders only; a check meant for every hider must stand
        // above this line.
        if (s != NPCStatus::DIE) continue;
        // A caught hider stands where it was caught until a team-mate frees it.
        // One caught in the middle of a jump or teleport lands first: the catch
        // does not stop the crossing's timed sequence.
        const engine::Vec3 p = h->GetTransform().Position();
        const uint64_t id = h->Object().Id();
        // Null for a character that is not an EnemyController, which then never counts as crossing
        // and skips the agent check.
        const auto* ai = dynamic_cast<const EnemyController*>(h);
        const bool crossing = ai && ai->IsOnMeshLink();
        // Compares only when the hider was caught in the last frame too and was crossing in
        // neither, since the frame that lands it still moves it. A step of 0.02 m is reported, one
        // of 0.005 m is not.
        if (auto it = caughtAt_.find(id); !crossing && it != caughtAt_.end() && !it->second.crossing &&
                                          engine::Distance(it->second.position, p) > kCaughtDrift) {
            const engine::Vec3 was = it->second.position;
            // snprintf cuts a text that would not fit, so huge coordinates shorten the message
            // instead of overrunning the buffer.
            char moved[96];
            std::snprintf(moved, sizeof moved, "moved %.3f m in a frame, from (%.2f, %.2f, %.2f) to (%.2f, %.2f, %.2f)",
                          static_cast<double>(engine::Distance(was, p)), static_cast<double>(was.x),
                          static_cast<double>(was.y), static_cast<double>(was.z), static_cast<double>(p.x),
                          static_cast<double>(p.y), static_cast<double>(p.z));
            out.push_back({"caught hider stands still", NameOf(h) + " is caught but " + moved});
        }
        // Stored during a crossing too, so that the next frame knows to accept the landing.
        caughtNow[id] = {p, crossing};
        if (ai && ai->Agent() && ai->Agent()->Enabled())
            out.push_back({"caught hider stands still", NameOf(h) + " is caught but its navigation agent still steers it"});
    }
    // Replaced only after the loop, which still reads the last frame's places.
    caughtAt_ = std::move(caughtNow);

    for (const NPCController* s : seekers) {
        const NPCStatus st = s->Npcstatus();
        // Seekers may lack their role longer than hiders: until the clock runs, not just until
        // START.
        if (s->NpcMode() == NPCMode::HIDER || (released && s->NpcMode() != NPCMode::SEEKER))
            out.push_back({"role matches side", NameOf(s) + " is on the seekers' side in the role " + Text(s->NpcMode()) +
                                                    (released ? " after the seekers were let go" : "")});
        if (IsCaught(st)) out.push_back({"status allowed", NameOf(s) + " is a seeker but " + Text(st)});
        if (IsEnd(st) && state != GameState::ENDGAME)
            out.push_back({"status allowed", NameOf(s) + " is " + Text(st) + " while the match is " +
                                                 engine::EnumText(state)});
    }

    // At the end the seekers win or lose with their side, or, when nobody won
    // (the player was caught), play on.
    if (!ended || seekers.empty()) return;
    // The winner as first noted, not the present one, so a winner that changes later is reported
    // by CheckAfterTheEnd and not blamed on the seekers here.
    const GameMode w = endWinner_;
    // If the hiders won, LOSE is due. With no winner this value goes unused, and the test below
    // asks only that no seeker has won or lost.
    const NPCStatus due = w == GameMode::SEEKER ? NPCStatus::WIN : NPCStatus::LOSE;
    const bool settled = std::all_of(seekers.begin(), seekers.end(), [&](const NPCController* c) {
        return w == GameMode::NONE ? !IsEnd(c->Npcstatus()) : c->Npcstatus() == due;
    });
    if (settled) return;
    std::string fates;
    for (const NPCController* c : seekers) fates += (fates.empty() ? "" : ", ") + NameOf(c) + " " + Text(c->Npcstatus());
    out.push_back({"status allowed", "at the end the seekers are " + fates + ", but the winner was " + engine::EnumText(w)});
}

// Once the match has ended nothing changes it: the winner and the caught count
// stay as the end found them, and no hider is caught, freed or gets up again
// (the end itself turns the free ones, the one getting up too, to WIN or LOSE).
void MatchInvariants::CheckAfterTheEnd(const GameManager& gm, std::vector<MatchViolation>& out) {
    const bool after = endFrames_ >= 2;
    if (after && gm.TeamWin() != endWinner_)
        out.push_back({"nothing changes after the end", std::string("the winner was ") + engine::EnumText(endWinner_) +
                                                            " when the match ended, now it is " +
                                                            engine::EnumText(gm.TeamWin())});
    if (after && gm.CountNPCIsDie() != endCaught_)
        out.push_back({"nothing changes after the end", "the caught count was " + std::to_string(endCaught_) +
                                                            " when the match ended, now it is " +
                                                            std::to_string(gm.CountNPCIsDie())});
    // Runs in every frame, not just after the end, so that the first frame judged has a status to
    // compare with.
    for (const NPCController* h : Living(gm.ListHiderCtrl)) {
        const NPCStatus now = h->Npcstatus();
        NPCStatus& last = lastStatus_[h->Object().Id()];
        const bool ending = last == NPCStatus::REVIVAL && IsEnd(now);
        // After the end DIE to LOSE is reported, and so is a free hider turning to DIE; REVIVAL to
        // LOSE is the end's own work and passes.
        if (after && now != last && (IsCaught(last) || IsCaught(now)) && !ending)
            out.push_back({"nothing changes after the end",
                           NameOf(h) + " went from " + Text(last) + " to " + Text(now) + " after the match ended"});
        // last refers into the map, so this stores the status for the next frame, and a change is
        // reported once.
        last = now;
    }
}
