// Two matches in one process at once, each on its own thread: every world keeps
// its own trace, saved data, scene managers and log lines, so each match plays
// as it does alone.

#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "game/autopilot/match_sim.h"
#include "tests/support/test_world.h"

namespace {

SimMatchResult PlayOnItsOwnRoute(const SimMatchPlan& plan) {
    const engine::log::RouteScope own(std::make_shared<engine::log::Route>());
    return PlaySimMatch(plan);
}

TEST(MatchesSideBySide, TwoWorldsOnTwoThreadsGiveEachTheTraceHashItHasAlone) {
    const SimMatchPlan plans[2] = {
        {test::ShippedContentRoot(), 0, GameMode::HIDER, SimMatchSeed(7, 0, GameMode::HIDER, 0)},
        {test::ShippedContentRoot(), 1, GameMode::SEEKER, SimMatchSeed(7, 1, GameMode::SEEKER, 0)},
    };
    SimMatchResult alone[2], together[2];
    for (int i = 0; i < 2; ++i) alone[i] = PlayOnItsOwnRoute(plans[i]);
    std::thread other([&] { together[1] = PlayOnItsOwnRoute(plans[1]); });
    together[0] = PlayOnItsOwnRoute(plans[0]);
    other.join();
    EXPECT_NE(alone[0].traceHash, alone[1].traceHash) << "two different matches";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(alone[i].error.empty()) << alone[i].error;
        EXPECT_TRUE(alone[i].ended);
        EXPECT_EQ(together[i].traceHash, alone[i].traceHash);
        EXPECT_EQ(together[i].match.seconds, alone[i].match.seconds);
        EXPECT_EQ(together[i].touchCatches + together[i].sightCatches, alone[i].touchCatches + alone[i].sightCatches);
        EXPECT_EQ(together[i].logged.errors, alone[i].logged.errors);
        EXPECT_EQ(together[i].logged.warnings, alone[i].logged.warnings);
        EXPECT_EQ(together[i].logged.firstWarning, alone[i].logged.firstWarning);
    }
}

// A thread's route takes its own lines and those of the threads it hands its
// route to; the process's sinks and other routes hear none of them.
TEST(LogRoutes, AThreadsLinesStayOnItsRoute) {
    const engine::ErrorTally process;
    auto route = std::make_shared<engine::log::Route>(false);
    int onRoute = 0;
    std::thread worker([&] {
        const engine::log::RouteScope scope(route);
        const engine::ErrorTally mine;
        std::thread helper([r = engine::log::CurrentRoute()] {
            const engine::log::RouteScope inherited(r);
            engine::log::Error("from the match's helper");
        });
        helper.join();
        engine::log::Error("from the match");
        onRoute = mine.Errors();
    });
    worker.join();
    EXPECT_EQ(onRoute, 2);
    EXPECT_EQ(process.Errors(), 0);
}

}  // namespace
