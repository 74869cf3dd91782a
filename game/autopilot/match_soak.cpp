/*
 * Plays one simulated match with the rule check hooked in after every frame, in place of any
 * afterFrame the caller set; the hook returns false to stop play at the first broken rule.
 */
#include "game/autopilot/match_soak.h"

#include "engine/core/world.h"

SoakMatchResult PlaySoakMatch(SimMatchPlan plan) {
    SoakMatchResult r;
    {
        // Declared outside the match, since frame counts and late calls are read after
        // PlaySimMatch returns.
        MatchInvariants rules;
        plan.afterFrame = [&](engine::World& world) {
            r.violations = rules.CheckFrame(world);
            if (r.violations.empty()) return true;
            r.badFrame = world.GetTime().frame;
            return false;
        };
        const SimMatchResult played = PlaySimMatch(plan);
        r.ended = played.ended && r.violations.empty();
        r.error = played.error;
        r.logged = played.logged;
        r.frames = rules.FramesChecked();
        if (r.violations.empty()) r.violations = rules.TakeLateCalls();  // the world is gone by now
    }
    return r;
}
