/*
 * Turns the state of the match into one joystick direction per call of Decide. Decide first
 * settles the cases that need no plan (no match running, a caught or winning player, a sidestep
 * under way), then hands over to Seek or Hide by the player's role. Both keep their choice in
 * current_ and renew it on a timer or when it goes stale, and Follow steers along its corners.
 * Hide chooses by score: distance from seekers counts for a spot, a long or exposed way against
 * it.
 */
#include "game/autopilot/player_brain.h"

#include <cmath>
#include <limits>

#include "engine/nav/navigation_system.h"
#include "game/characters/item.h"
#include "game/characters/player_controller.h"
#include "game/match/game_manager.h"

namespace {
constexpr float kGuarded = 8.0f;   // a caught team-mate this near a seeker is left alone
constexpr float kCalm = 10.0f;     // no seeker this near: safe to free someone
constexpr double kReplan = 0.4;    // seconds between choices
constexpr float kInfinity = std::numeric_limits<float>::infinity();

engine::Vec2 Toward(engine::Vec3 from, engine::Vec3 to) {
    return engine::Normalized(engine::Vec2(to.x - from.x, to.z - from.z));
}

float Flat(engine::Vec3 a, engine::Vec3 b) { return engine::Length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// Infinity when there are no seekers, so callers that put it into a score cap it first.
float Nearest(const std::vector<engine::Vec3>& seekers, engine::Vec3 p) {
    float best = kInfinity;
    for (const engine::Vec3& s : seekers) best = std::min(best, Flat(s, p));
    return best;
}

// How close a way passes to the nearest seeker.
float Closest(const std::vector<engine::Vec3>& seekers, engine::Vec3 from, const std::vector<engine::Vec3>& way) {
    float best = kInfinity;
    for (const engine::Vec3& s : seekers) best = std::min(best, engine::FlatDistanceToWay(s, from, way));
    return best;
}

// Includes the leg from the start to the first corner; an empty way is 0 long.
float Length(engine::Vec3 from, const std::vector<engine::Vec3>& way) {
    float total = 0;
    for (const engine::Vec3& p : way) {
        total += engine::Distance(from, p);
        from = p;
    }
    return total;
}

// Parents before children, inactive objects included: the caller has to test for activity itself.
template <class F>
void ForEachObject(engine::SceneObject& o, const F& fn) {
    fn(o);
    for (int i = 0; i < o.ChildCount(); ++i) ForEachObject(o.Child(i), fn);
}

}  // namespace

std::vector<engine::Vec3> PlayerBrain::Seekers(GameManager& gm, const NPCController& self) const {
    std::vector<engine::Vec3> seekers;
    for (const auto& s : gm.ListSeekerCtrl)
        if (s && s.Get() != &self) seekers.push_back(s->GetTransform().Position());
    return seekers;
}

engine::Vec2 PlayerBrain::Decide(engine::World& world) {
    GameManager* gm = GameManager::Instance(world).Get();
    if (!gm || gm->GameStatus() != GameState::START || !gm->PlayerCtrl()) return {0, 0};
    const NPCController& self = *gm->PlayerCtrl();
    if (self.Npcstatus() == NPCStatus::DIE || self.Npcstatus() == NPCStatus::WIN) return {0, 0};

    // Wedged against something for a second: step aside for a moment.
    const double now = world.GetTime().gameTime;
    const engine::Vec3 here = self.GetTransform().Position();
    // While a sidestep lasts nothing else is decided, and the wedge check below waits too.
    if (now < unstickUntil_) return unstickDirection_;
    if (now - lastMoveCheck_ > 1.0) {
        // Wedged means under 0.3 m gained since the last check with more than 1 m still to go. The
        // second condition keeps a hider resting on its spot from being taken for a stuck one.
        if (hasPlan_ && !current_.corners.empty() && Flat(here, lastPosition_) < 0.3f && Flat(here, current_.spot) > 1.0f) {
            const float a = random_.Range(0.0f, engine::kTwoPi);
            unstickDirection_ = {std::sin(a), std::cos(a)};
            unstickUntil_ = now + 0.4;
            // Any game time is past -1, so Seek or Hide chooses afresh once the 0.4 s sidestep is
            // over.
            replanAt_ = -1;
        }
        lastMoveCheck_ = now;
        lastPosition_ = here;
    }
    return self.NpcMode() == NPCMode::SEEKER ? Seek(world, *gm, self) : Hide(world, *gm, self);
}

// False without a navigation system or a way. Hide plans with agent type 0, Seek with 1, so the
// two may get different ways between the same points.
bool PlayerBrain::PlanTo(engine::World& world, engine::Vec3 from, engine::Vec3 to, int agentType,
                         std::vector<engine::Vec3>& corners) {
    engine::NavigationSystem* nav = engine::NavigationSystem::Of(world);
    return nav && nav->FindPath(from, to, agentType, corners);
}

// Uses up the plan as it goes: corners within 0.4 m are dropped from current_, but the last is
// kept as the final heading. With no corners it makes straight for the spot.
engine::Vec2 PlayerBrain::Follow(const NPCController& self) {
    const engine::Vec3 here = self.GetTransform().Position();
    auto& corners = current_.corners;
    while (corners.size() > 1 && Flat(here, corners.front()) < 0.4f) corners.erase(corners.begin());
    if (corners.empty()) return Toward(here, current_.spot);
    return Toward(here, corners.front());
}

// From 0 to 1 in eighths. Results are kept for the brain's lifetime and reused within 0.5 m of a
// measured spot, because each new one costs eight path searches; the map is therefore taken as
// unchanging.
float PlayerBrain::Openness(engine::World& world, engine::Vec3 spot) {
    // How many of eight ways out of a spot lead 4 m on: a dead end is a trap when chased.
    for (const auto& [at, value] : openness_)
        if (Flat(at, spot) < 0.5f) return value;
    int ways = 0;
    std::vector<engine::Vec3> corners;
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees, in radians.
        const float a = static_cast<float>(i) * 0.785398f;
        const engine::Vec3 out = spot + engine::Vec3(std::sin(a), 0, std::cos(a)) * 4.0f;
        // A way out may bend, but not beyond 6 m for the 4 m gained: a long detour round a wall
        // does not count as open.
        if (PlanTo(world, spot, out, 0, corners) && Length(spot, corners) < 6.0f) ++ways;
    }
    const float value = static_cast<float>(ways) / 8.0f;
    openness_.emplace_back(spot, value);
    return value;
}

engine::Vec2 PlayerBrain::Seek(engine::World& world, GameManager& gm, const NPCController& self) {
    const engine::Vec3 here = self.GetTransform().Position();
    const NPCController* target = nullptr;
    float best = kInfinity;
    for (const auto& h : gm.ListHiderCtrl) {
        if (!h || h.Get() == &self || h->Npcstatus() == NPCStatus::DIE) continue;
        const float d = engine::Distance(here, h->GetTransform().Position());
        if (d < best) {
            best = d;
            target = h.Get();
        }
    }
    if (!target) return {0, 0};
    const double now = world.GetTime().gameTime;
    const engine::Vec3 goal = target->GetTransform().Position();
    // The target moves, so the way is renewed every quarter second, or at once when the target is
    // over 1 m from where the plan ends.
    if (now >= replanAt_ || Flat(goal, current_.spot) > 1.0f) {
        current_.spot = goal;
        PlanTo(world, here, goal, 1, current_.corners);
        hasPlan_ = true;
        replanAt_ = now + 0.25;
    }
    return Follow(self);
}

engine::Vec2 PlayerBrain::Hide(engine::World& world, GameManager& gm, const NPCController& self) {
    const engine::Vec3 here = self.GetTransform().Position();
    const std::vector<engine::Vec3> seekers = Seekers(gm, self);
    const double now = world.GetTime().gameTime;
    const float danger = Nearest(seekers, here);
    engine::Vec3 threat = here;  // the nearest seeker
    // Finds the seeker that gave danger its value; the same distance is computed again, so the
    // equality holds. With no seekers, threat stays at the player's own position.
    for (const engine::Vec3& sk : seekers)
        if (Flat(sk, here) <= danger) threat = sk;
    const engine::Vec2 away = Toward(threat, here);

    // A seeker within 6 m of the chosen spot forces a new choice every frame, without waiting for
    // the timer.
    if (now >= replanAt_ || !hasPlan_ || Nearest(seekers, current_.spot) < 6.0f) {
        replanAt_ = now + kReplan;
        Plan best;
        best.score = -kInfinity;
        // Scores a spot and keeps it if it beats the best so far; spots without a way are dropped.
        // The bonus of 6 for a caught team-mate makes up for 50 m of walking.
        auto consider = [&](engine::Vec3 spot, float bonus) {
            Plan p;
            p.spot = spot;
            if (!PlanTo(world, here, spot, 0, p.corners)) return;
            // A spot 18 m from the nearest seeker at the end of a 20 m way scores 18 - 2.4 = 15.6.
            // Past 25 m more distance earns nothing, so the shorter walk decides.
            p.score = std::min(Nearest(seekers, spot), 25.0f) - 0.12f * Length(here, p.corners) + bonus;
            if (danger < 12 && !p.corners.empty()) {
                // Chased: set off away from the seeker, toward somewhere with ways out.
                p.score += 6 * Openness(world, spot) + 5 * glm::dot(away, Toward(here, p.corners.front()));
            }
            // As costly as 100 m of extra walking, yet not a ban: such a way is still taken when
            // the others score worse.
            if (Closest(seekers, here, p.corners) < 3.5f) p.score -= 12;  // the way runs past a seeker
            if (p.score > best.score) best = std::move(p);
        };
        // A caught team-mate to free, when it is calm around it.
        if (danger > kCalm)
            for (const auto& h : gm.ListHiderCtrl)
                if (h && h.Get() != &self && h->Npcstatus() == NPCStatus::DIE &&
                    Nearest(seekers, h->GetTransform().Position()) > kGuarded)
                    consider(h->GetTransform().Position(), 6);
        for (const PointObj& p : gm.AIMovePoints)
            if (p.Point) consider(p.Point->Position(), 0);
        // Teleport pads lead where walking does not.
        for (int r = 0; r < world.RootCount(); ++r)
            ForEachObject(world.Root(r), [&](engine::SceneObject& o) {
                auto* item = o.GetComponent<Item>();
                if (!item || item->TypeItem != ItemType::TELEPORT || !item->LinkTransform() || !o.ActiveInHierarchy()) return;
                const engine::Vec3 pad = o.GetTransform().Position();
                const engine::Vec3 arrival = item->LinkTransform()->Position();
                // A pad that comes out within 3 m of the player gains nothing.
                if (Flat(arrival, here) < 3) return;
                Plan p;
                p.spot = pad;
                if (!PlanTo(world, here, pad, 0, p.corners)) return;
                // Judged by where the pad leads, while the walk is measured to the pad itself. The
                // point taken off favours walking when both are about equal.
                p.score = std::min(Nearest(seekers, arrival), 25.0f) - 0.12f * Length(here, p.corners) - 1;
                if (Closest(seekers, here, p.corners) < 3.5f) p.score -= 12;
                if (p.score > best.score) best = std::move(p);
            });
        // A new plan must win by more than 1.5, or the player would dither between near equals:
        // 15.6 gives way only above 17.1. Once a seeker is near the current spot the best new plan
        // is taken even if it scores lower.
        if (best.score > -kInfinity && (!hasPlan_ || best.score > current_.score + 1.5f ||
                                        Nearest(seekers, current_.spot) < 6.0f)) {
            current_ = std::move(best);
            hasPlan_ = true;
        }
    }
    if (!hasPlan_) return {0, 0};
    if (Flat(here, current_.spot) < 0.6f && danger > 10) return {0, 0};  // hidden: keep still
    return Follow(self);
}
