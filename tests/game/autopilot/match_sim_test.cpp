// The simulator's bookkeeping: what a match's trace hash takes in, and how many
// matches sum up as a designer reads them.

#include <set>

#include <gtest/gtest.h>

#include "game/autopilot/match_sim.h"
#include "game/characters/player_framing.h"
#include "tests/support/test_world.h"

namespace {

// Each case hands one whole trace line to SimHashCountsLine, so the verdict rests on that line
// alone and not on the lines around it. Were a sound or a message to count, a change in
// presentation would alter the hash of a match that played the same.
TEST(MatchSim, TheTraceHashFollowsPlayAndLeavesOutLooksAndSounds) {
    struct Case {
        const char* line;
        bool counts;
    };
    // The error line has the text "sound" while its event is "log", so a filter that searched the
    // line for the word, and not for the event, would drop it and fail here.
    for (const Case c : {
             Case{R"({"frame":9,"time":0.15,"event":"catch","who":"Player","whom":"AICharacter 2","by":"sight"})", true},
             Case{R"({"frame":9,"time":0.15,"event":"state","value":"ENDGAME"})", true},
             Case{R"({"frame":9,"time":0.15,"event":"screen","screen":"endgame","shown":true})", true},
             Case{R"({"frame":9,"time":0.15,"event":"log","level":"error","text":"sound"})", true},
             Case{R"({"event":"summary","scene":"Backyard"})", true},
             Case{R"({"frame":9,"time":0.15,"event":"sound","asked":"caught"})", false},
             Case{R"({"frame":9,"time":0.15,"event":"audio","player":"Audio/Sound","action":"start","clip":"caught"})", false},
             Case{R"({"frame":9,"time":0.15,"event":"object_created","id":12,"path":"Screens/EndMessage"})", false},
             Case{R"({"frame":9,"time":0.15,"event":"object_destroyed","id":12,"path":"Smoke"})", false},
             Case{R"({"frame":9,"time":0.15,"event":"message","name":"end","text":"CAUGHT!"})", false},
         })
        EXPECT_EQ(SimHashCountsLine(c.line), c.counts) << c.line;
}

TEST(MatchSim, TheSummaryCountsEndedMatchesAndSpreadsTheirLengths) {
    // Builds an ended match with two sight catches, so the three built below account for all six
    // that the summary must report.
    auto match = [](bool win, int stars, double seconds, bool clock) {
        SimMatchResult r;
        r.ended = true, r.match.isWin = win, r.match.stars = stars, r.match.seconds = seconds, r.byClock = clock, r.sightCatches = 2;
        return r;
    };
    // The empty fourth result stays not ended: it counts towards matches and notEnded, but must
    // stay out of the lengths.
    std::vector<SimMatchResult> all = {match(true, 3, 10, false), match(false, 0, 30, true), match(true, 1, 20, false), {}};
    // Catches are added up even from a match that did not end, so this one has to reach the
    // summary.
    all[3].touchCatches = 1;
    const SimSummary s = SummariseSims(all);
    EXPECT_EQ(s.matches, 4);
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.notEnded, 1);
    EXPECT_EQ(s.byClock, 1);
    EXPECT_EQ(s.stars[0], 1);
    EXPECT_EQ(s.stars[1], 1);
    EXPECT_EQ(s.stars[3], 1);
    // The mean is (10 + 30 + 20) / 3; dividing by all four matches would give 15.
    EXPECT_DOUBLE_EQ(s.meanSeconds, 20);
    // The deviations -10, 10 and 0 square to a sum of 200, and the root of 200 / 3 is 8.165.
    // Dividing by one less than the count would give 10.
    EXPECT_NEAR(s.sdSeconds, 8.1650, 1e-3);  // of 10, 20, 30
    EXPECT_EQ(s.sightCatches, 6);
    EXPECT_EQ(s.touchCatches, 1);
}

TEST(MatchSim, TheSummaryAddsTheFramesAndKeepsTheFarthestReach) {
    std::vector<SimMatchResult> all(3);
    // The values fill frames, inside, left, right, bottom and top in that order.
    all[0].framing[0] = {100, 100, -0.2f, 0.1f, -0.3f, 0.0f};
    all[1].framing[0] = {50, 48, -0.1f, 0.4f, -0.1f, 0.7f};  // a frame or two out at the top
    const FramingTally f = SummariseSims(all).framing[0];    // the third match saw nothing
    EXPECT_EQ(f.frames, 150);
    EXPECT_EQ(f.inside, 148);
    // Left and bottom keep the smallest value, right and top the largest. The first match supplies
    // left and bottom and the second right and top, so copying either tally whole would fail.
    EXPECT_FLOAT_EQ(f.left, -0.2f);
    EXPECT_FLOAT_EQ(f.right, 0.4f);
    EXPECT_FLOAT_EQ(f.bottom, -0.3f);
    EXPECT_FLOAT_EQ(f.top, 0.7f);
}

TEST(MatchSim, TheSummarysTraceHashFollowsEveryMatchInOrder) {
    std::vector<SimMatchResult> all(3);
    for (size_t i = 0; i < all.size(); ++i) all[i].traceHash = 1000 + i;
    const uint64_t hash = SummariseSims(all).traceHash;
    EXPECT_EQ(SummariseSims(all).traceHash, hash);
    // Swapping the ends keeps the same set of hashes, which a plain sum or XOR could not tell
    // apart.
    std::swap(all[0], all[2]);
    EXPECT_NE(SummariseSims(all).traceHash, hash);  // another order is another run
    // The order is put back first, so that the single flipped bit below is the only difference
    // from the first run.
    std::swap(all[0], all[2]);
    all[1].traceHash ^= 1;
    EXPECT_NE(SummariseSims(all).traceHash, hash);
}

TEST(MatchSim, EachMatchHasItsOwnSeed) {
    std::set<uint64_t> seeds;
    for (int level = 0; level < 3; ++level)
        for (GameMode mode : {GameMode::HIDER, GameMode::SEEKER})
            for (int i = 0; i < 20; ++i) seeds.insert(SimMatchSeed(7, level, mode, i));
    // 3 levels x 2 modes x 20 matches make 120; two equal seeds would leave the set smaller.
    EXPECT_EQ(seeds.size(), 120u);
    EXPECT_EQ(SimMatchSeed(7, 0, GameMode::HIDER, 3), SimMatchSeed(7, 0, GameMode::HIDER, 3));
    EXPECT_NE(SimMatchSeed(7, 0, GameMode::HIDER, 3), SimMatchSeed(8, 0, GameMode::HIDER, 3));
}

}  // namespace

// Every shipped level keeps its player in the safe area of the picture in every
// frame of a whole match the autopilot plays, in both roles and both window
// shapes: the camera rigs stand where they frame the player, and a teleport
// does not leave the camera behind.
class EveryLevelFraming : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevelFraming, ThePlayerIsInsideTheSafeAreaInEveryFrameOfAMatch) {
    for (GameMode mode : {GameMode::HIDER, GameMode::SEEKER}) {
        SCOPED_TRACE(mode == GameMode::HIDER ? "hider" : "seeker");
        // The seed comes from fixed numbers, so a level that fails here can be played again with
        // the same plan.
        const SimMatchResult r = PlaySimMatch({test::ShippedContentRoot(), GetParam(), mode, SimMatchSeed(3, GetParam(), mode, 0)});
        ASSERT_EQ(r.error, "");
        EXPECT_TRUE(r.ended);
        for (int shape = 0; shape < kFramingShapes; ++shape) {
            const FramingTally& f = r.framing[shape];
            // The floor on frames also keeps the next check from passing on an empty tally, where
            // 0 equals 0.
            EXPECT_GT(f.frames, 600) << "from the start screen to the end screen";
            EXPECT_EQ(f.inside, f.frames) << kFramingScreens[shape].name << ": x " << f.left << " to " << f.right << ", y "
                                          << f.bottom << " to " << f.top;
        }
    }
}

// Range leaves out its end, so the levels run from 0 to 7, each as a test of its own.
INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevelFraming, ::testing::Range(0, 8));
