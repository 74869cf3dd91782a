/*
 * Gathers the numbers of one match while it is played. The event watch passes each trace event on
 * and counts from a chosen few, keeping its own totals until Fill copies them out; the hider and
 * swim watches look at the characters themselves and write straight into the result. The event
 * counts hang on two moments, the seekers' release and the end of the match, so events must come
 * in the order they happened.
 */
#include "game/autopilot/sim_watch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/json_writer.h"
#include "engine/core/world.h"
#include "engine/io/json_node.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/autopilot/match_sim.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"

// ---- events ----

double SimEventWatch::Now() const { return world_.GetTime().gameTime; }
uint64_t SimEventWatch::Frame() const { return world_.GetTime().frame; }

void SimEventWatch::Event(std::string_view type, const Fields& fields) {
    whole_.Event(type, fields);
    // Each type handled below has to be listed here too, or its branch is never reached; the rest
    // are spared the parsing.
    static constexpr std::string_view kRead[] = {"state", "role", "status", "catch", "free", "caught_count", "team_win", "sound"};
    bool read = false;
    for (std::string_view t : kRead) read |= t == type;
    if (!read) return;
    // The fields come as a function that writes JSON, so their values are read by writing a small
    // object and parsing it back.
    engine::JsonWriter w;
    w.BeginObject();
    if (fields) fields(w);
    w.EndObject();
    engine::JsonDocument doc;
    std::string error;
    if (!doc.Parse(w.Text(), error)) return;
    const engine::JsonNode e = doc.Root();
    // A missing key, or one that is not a string, reads as empty text.
    auto text = [&](const char* key) { return e.Member(key).IsString() ? e.Member(key).AsString() : std::string(); };

    const bool ended = endFrame_ >= 0;
    // Later frames than the one that ended the match: the catch that ended it
    // writes the count and the winner after ENDGAME (the player's own catch).
    const bool later = ended && static_cast<int64_t>(Frame()) > endFrame_;
    if (type == "state") {
        if (text("value") == "ENDGAME" && !ended) endFrame_ = static_cast<int64_t>(Frame());
    } else if (type == "role") {
        // The first change to the seeker role counts as the release; later ones leave the time
        // alone.
        if (text("value") == "SEEKER" && releasedAt_ < 0) releasedAt_ = Now();
    } else if (type == "status") {
        // A reference into the map, empty for a newcomer: the old status must be compared before
        // it is overwritten below.
        std::string& last = status_[text("who")];
        const std::string now = text("value");
        // Getting up from a revival after the end (the end sets WIN or LOSE).
        if (later && last == "REVIVAL" && now != "WIN" && now != "LOSE") ++afterEnd_;
        last = now;
    } else if (type == "catch") {
        // A catch counts as late even in the ending frame itself, unlike the count and winner
        // below. One before the release is counted nowhere.
        if (ended) {
            ++afterEnd_;
        } else if (releasedAt_ >= 0) {
            (text("by") == "touch" ? touch_ : sight_) += 1;
            if (firstCatch_ < 0) firstCatch_ = Now() - releasedAt_;
        }
    } else if (type == "free") {
        if (ended)
            ++afterEnd_;
        else
            ++frees_;
    } else if (type == "caught_count" || type == "team_win") {
        if (later) ++afterEnd_;
    } else if (type == "sound") {
        if (later && text("asked") == "caught") ++afterEnd_;
    }
}

void SimEventWatch::Fill(SimMatchResult& r) const {
    r.touchCatches = touch_;
    r.sightCatches = sight_;
    r.frees = frees_;
    // Rounded to milliseconds, 3.14159 to 3.142; -1 still stands for no catch.
    r.firstCatch = firstCatch_ < 0 ? -1 : std::round(firstCatch_ * 1000) / 1000;
    r.afterEnd = afterEnd_;
}

// ---- hiders ----

void SimHiderWatch::Frame(engine::World& world, const GameManager& gm, SimMatchResult& r) {
    if (gm.GameStatus() != GameState::START) return;
    const double now = world.GetTime().gameTime;
    const bool sample = now >= nextSample_;
    // Counted from now, so a long frame does not bring a burst of samples after it.
    if (sample) nextSample_ = now + 1.0;
    for (size_t i = 0; i < gm.ListHiderCtrl.size(); ++i) {
        const NPCController* h = gm.ListHiderCtrl[i].Get();
        if (!h) continue;
        const engine::Vec3 p = h->GetTransform().Position();
        // Kept by place in the list, which relies on the hiders' order staying the same through
        // the match.
        Seen& seen = seen_[i];
        const bool caught = h->Npcstatus() == NPCStatus::DIE;
        // Only the change to caught is noted: a hider down for many frames gives one spot, and a
        // second if freed and caught again.
        if (caught && !seen.caught) r.caughtAt.push_back({p.x, p.z});
        seen.caught = caught;
        if (!sample) continue;
        // At rest means under 0.1 m from the previous sample; the first sample has nothing to
        // compare with.
        if (!caught && seen.sampled && std::hypot(p.x - seen.last.x, p.z - seen.last.z) < 0.1f) r.restAt.push_back({p.x, p.z});
        seen.last = p;
        seen.sampled = true;
    }
}

// ---- water ----

namespace {

// Whether a character's capsule touches a water floor: its lowest sphere,
// grown by as much as the physics counts as touching (3 cm), reaches into one.
bool TouchesWater(const engine::PhysicsWorld& physics, engine::LayerMask floors, const engine::CapsuleCollider& capsule,
                  std::vector<engine::Collider*>& found) {
    constexpr float kTouching = 0.03f;
    const engine::Transform& t = capsule.GetTransform();
    const float r = capsule.Radius();
    // A capsule 2 high with radius 0.5 has its lowest sphere centred 0.5 below its middle.
    const engine::Vec3 lowest = t.TransformPoint(capsule.Center() - engine::Vec3(0, capsule.Height() / 2 - r, 0));
    physics.OverlapSphere(lowest, r + kTouching, floors, found);
    return std::any_of(found.begin(), found.end(), [](const engine::Collider* c) { return c->Object().CompareTag("Water"); });
}

}  // namespace

void SimSwimWatch::Frame(engine::World& world, const GameManager& gm, SimMatchResult& r) {
    const engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
    if (!physics) return;
    // Every layer but the characters' own, so that capsules do not find themselves or each other.
    engine::LayerMask floors = engine::LayerMask::All();
    if (const int characters = physics->Settings().LayerIndex("Character"); characters >= 0)
        floors.bits &= ~engine::LayerMask::Of(characters).bits;
    auto watch = [&](const NPCController* c) {
        if (!c || !c->CanSwim()) return;
        const auto* capsule = c->GetComponent<engine::CapsuleCollider>();
        if (!capsule) return;
        int& frames = inWater_[c->Object().Id()];
        // Counts frames in water without a break; a single frame out of it starts again from 0.
        frames = TouchesWater(*physics, floors, *capsule, found_) ? frames + 1 : 0;
        // The first kGraceFrames leave time to start swimming. After them each frame not swum
        // counts, so 5 frames past the grace add 5.
        if (frames > kGraceFrames && !c->IsSwimming()) ++r.dryFrames;
    };
    for (const auto& c : gm.ListNPCCtrl) watch(c.Get());
    watch(gm.PlayerCtrl().Get());
}
