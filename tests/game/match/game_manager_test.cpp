// The match manager: start-up, the draw of roles, the count-down, the clock,
// the end-game speed-up, the win rules, the stars and the end of the match.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/text_label.h"
#include "game/characters/field_of_view.h"
#include "game/ui/audio_manager.h"
#include "game/ui/mobile_full_video.h"
#include "tests/support/match_world.h"

namespace {

using test::MatchSetup;
using test::MatchWorld;

// Nobody walks: matches that only the clock or the test can end.
MatchSetup StandStill() {
    MatchSetup s;
    s.hideSpeed = 0;
    s.seekSpeed = 0;
    return s;
}

// Reads the world's own game time, so every duration measured here is in simulated seconds and
// does not depend on how fast the test runs.
double Now(MatchWorld& t) { return t.world().GetTime().gameTime; }
const std::string& CountDownText(MatchWorld& t) {
    return t.Find("Screens/CountDown").GetComponent<engine::TextLabel>()->Text();
}
const std::string& TimeText(MatchWorld& t) {
    return t.Find("Screens/HUD/TimeBar/TimeText").GetComponent<engine::TextLabel>()->Text();
}
bool Shown(MatchWorld& t, const char* path) { return t.Find(path).ActiveSelf(); }
// Compares addresses to leave out the player, who shares the seeker list with the AI characters in
// a SEEKER match.
int AISeekers(MatchWorld& t) {
    return static_cast<int>(std::count_if(t.gm().ListSeekerCtrl.begin(), t.gm().ListSeekerCtrl.end(),
                                          [&](auto& c) { return c.Get() != &t.player(); }));
}
// Tells only that the request is somewhere in the list, not when it was made. A test that needs
// the moment steps until this first turns true.
bool Asked(MatchWorld& t, const char* what) {
    const auto& asked = AudioManager::Instance(t.world())->Asked();
    return std::find(asked.begin(), asked.end(), what) != asked.end();
}
// Steps until the match is decided; the time it took.
double StepToEnd(MatchWorld& t, double limit = 200) {
    // Returns 0 if the match is already decided. The limit keeps a match that never reaches
    // ENDGAME from hanging the test; a result at or above it means that no end came.
    const double start = Now(t);
    while (t.gm().GameStatus() != GameState::ENDGAME && Now(t) - start < limit) t.Step();
    return Now(t) - start;
}

TEST(GameManagerStartUp, LoadsCreatesTheAIAndWaitsAtTheStartScreen) {
    MatchWorld t;
    t.Step();
    EXPECT_EQ(t.gm().GameStatus(), GameState::CREATE);
    EXPECT_TRUE(Shown(t, "Screens/LoadingScreen"));
    EXPECT_FALSE(Shown(t, "Screens/StartScreen"));
    EXPECT_FALSE(Shown(t, "Screens/HUD"));
    // The characters must not exist yet in the first frame. This gives the size check two frames
    // later its meaning.
    EXPECT_TRUE(t.gm().ListNPCCtrl.empty());
    t.Step(2);  // two frames later the characters exist, one per spawn point
    // Has to be an ASSERT, because the position check below reads the second AI character.
    ASSERT_EQ(t.gm().ListNPCCtrl.size(), 5u);
    EXPECT_EQ(t.gm().CountNPC(), 5);
    for (auto* ai : t.AI()) EXPECT_EQ(ai->Npcstatus(), NPCStatus::NONE);
    EXPECT_EQ(t.AI()[1]->GetTransform().Position().x, 15);  // at its spawn point, in spawn order
    EXPECT_EQ(t.gm().GameStatus(), GameState::CREATE);
    // Half a second and one frame later READY must be written and also handled by the tick, which
    // the visible start screen proves.
    t.StepSeconds(0.5);
    t.Step();
    EXPECT_EQ(t.gm().GameStatus(), GameState::READY);
    EXPECT_TRUE(Shown(t, "Screens/StartScreen"));
    EXPECT_TRUE(Shown(t, "Screens/LoadingScreen"));  // still filling its bar
    EXPECT_FALSE(Asked(t, "music start"));
    // The music waits for the loading screen to go, not for READY: it was not asked for a moment
    // ago, when the start screen was already showing.
    t.StepSeconds(3.1);
    EXPECT_FALSE(Shown(t, "Screens/LoadingScreen"));
    EXPECT_TRUE(Asked(t, "music start"));
}

struct DrawCase {
    GameMode mode;
    // Counts the whole seeking team, the player included. A value of 2 gives two AI seekers in a
    // HIDER match but only one in a SEEKER match.
    int countSeeker;
    int aiSeekers, aiHiders;
};

class RoleDraw : public ::testing::TestWithParam<DrawCase> {};

TEST_P(RoleDraw, FillsTheListsAsTheModeAndTheSeekerCountSay) {
    const DrawCase c = GetParam();
    MatchSetup s = StandStill();
    s.countSeeker = c.countSeeker;
    MatchWorld t(s);
    t.StartIn(c.mode);
    GameManager& gm = t.gm();
    EXPECT_EQ(AISeekers(t), c.aiSeekers);
    // Becomes 1 or 0, the player's own place in the hider list. The first row expects 3 AI hiders
    // + 1 = 4 entries.
    const int playerHides = c.mode == GameMode::HIDER;
    ASSERT_EQ(static_cast<int>(gm.ListHiderCtrl.size()), c.aiHiders + playerHides);
    if (c.mode == GameMode::HIDER) {
        // The player goes in last here and first among the seekers below. In a HIDER match the
        // front of the seeker list is therefore an AI character, which later tests use to catch
        // the player.
        EXPECT_EQ(gm.ListHiderCtrl.back().Get(), &t.player());
    }
    if (c.mode == GameMode::SEEKER) {
        EXPECT_EQ(gm.ListSeekerCtrl.front().Get(), &t.player());
    }
    // The two lists split the characters, each once.
    std::vector<NPCController*> all;
    for (auto& h : gm.ListHiderCtrl) all.push_back(h.Get());
    for (auto& s2 : gm.ListSeekerCtrl) all.push_back(s2.Get());
    // Sorting by address puts a character that was listed twice side by side, so adjacent_find
    // reaches the end only if there are no duplicates. The size of 6 then stands for five AI
    // characters and the player.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), 6u);
    // Hiders hide at once; seekers wait for the head start in no role at all.
    for (auto& h : gm.ListHiderCtrl) {
        if (h.Get() != &t.player()) {
            EXPECT_EQ(h->NpcMode(), NPCMode::HIDER);
        }
    }
    for (auto& k : gm.ListSeekerCtrl) {
        EXPECT_EQ(k->NpcMode(), NPCMode::NONE);
        EXPECT_EQ(k->Npcstatus(), NPCStatus::NONE);
    }
    EXPECT_FALSE(Shown(t, "Screens/StartScreen"));
    // Three seconds of head start and a small margin. In a SEEKER match the player gets the role
    // here too, although the game state turns to START only a second later, as the CountDown test
    // shows.
    t.StepSeconds(3.05);
    for (auto& k : gm.ListSeekerCtrl) EXPECT_EQ(k->NpcMode(), NPCMode::SEEKER);
}

// The AI columns add up to the five AI characters in each row: 2+3, 1+4, 0+5 and 5+0. The third
// row has the player seeking alone, the last has the player hiding alone.
INSTANTIATE_TEST_SUITE_P(Draws, RoleDraw,
                         ::testing::Values(DrawCase{GameMode::HIDER, 2, 2, 3}, DrawCase{GameMode::SEEKER, 2, 1, 4},
                                           DrawCase{GameMode::SEEKER, 1, 0, 5}, DrawCase{GameMode::HIDER, 5, 5, 0}));

TEST(RoleDraw, DrawsDifferentSeekersWithDifferentSeeds) {
    std::vector<std::string> drawn;
    // Two seeds could draw the same seekers by chance. With six, one difference anywhere is
    // enough.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        MatchWorld t(StandStill());
        // The seed must be set before StartIn, since the seekers are drawn there.
        t.world().GetRandom().Seed(seed);
        t.StartIn(GameMode::HIDER);
        std::string names;
        for (auto& k : t.gm().ListSeekerCtrl) names += k->Object().Name() + ";";
        drawn.push_back(names);
    }
    std::sort(drawn.begin(), drawn.end());
    // std::unique drops only neighbouring duplicates, hence the sort before it. The distance from
    // the beginning is the number of different draws.
    EXPECT_GT(std::unique(drawn.begin(), drawn.end()) - drawn.begin(), 1);
}

TEST(RoleDraw, TooManySeekersDrawsNobodyAndStartsNoClock) {
    MatchSetup s = StandStill();
    s.countSeeker = 6;  // one more than there are AI characters
    MatchWorld t(s);
    t.StartIn(GameMode::HIDER);
    EXPECT_TRUE(t.gm().ListSeekerCtrl.empty());
    ASSERT_EQ(t.gm().ListHiderCtrl.size(), 1u);  // the player alone
    for (auto* ai : t.AI()) EXPECT_EQ(ai->NpcMode(), NPCMode::NONE);
    // Longer than the 60 seconds of the match, so a running clock would have reached zero and
    // ended it.
    t.StepSeconds(70);
    EXPECT_EQ(t.gm().GameStatus(), GameState::START);  // the player still plays, without a clock
    EXPECT_FLOAT_EQ(t.gm().TimeGamePlay(), 60);
    EXPECT_FALSE(Shown(t, "Screens/CountDown"));  // the count-down ran all the same
}

TEST(RoleDraw, ALevelWithoutAICharactersOnlyRemembersTheMode) {
    MatchSetup s = StandStill();
    s.spawns.clear();
    MatchWorld t(s);
    t.StartIn(GameMode::SEEKER);
    EXPECT_EQ(t.gm().GameplayMode(), GameMode::SEEKER);
    EXPECT_TRUE(t.gm().ListSeekerCtrl.empty());
    // Longer than a head start of 3 seconds plus the second that "Start" stays up. A count-down
    // begun by mistake would have moved the game out of READY by now.
    t.StepSeconds(5);
    EXPECT_TRUE(Shown(t, "Screens/StartScreen"));
    EXPECT_EQ(t.gm().GameStatus(), GameState::READY);
}

// ---- the count-down ----

struct CountDownCase {
    GameMode mode;
    int headStart;
    std::vector<std::string> texts;  // one a second from the press
};

class CountDown : public ::testing::TestWithParam<CountDownCase> {};

TEST_P(CountDown, ShowsTheSecondsThenStartAndReleasesTheSeekersWithStart) {
    const CountDownCase c = GetParam();
    MatchSetup s = StandStill();
    s.headStart = c.headStart;
    MatchWorld t(s);
    t.StartIn(c.mode);
    const double pressed = Now(t);
    NPCController* aiSeeker = nullptr;
    // The player is skipped because in a SEEKER match the list holds the player as well. The last
    // AI seeker found stands for the others.
    for (auto& k : t.gm().ListSeekerCtrl)
        if (k.Get() != &t.player()) aiSeeker = k.Get();
    ASSERT_NE(aiSeeker, nullptr);

    std::vector<std::string> seen;
    // A value of -1 means not seen yet, and the loop fills in each time once. A hider is in START
    // from the press, so that time is set to 0 beforehand and the loop leaves it alone.
    double released = -1, playerStarted = c.mode == GameMode::HIDER ? 0 : -1, hidden = -1;
    if (c.mode == GameMode::HIDER) {
        EXPECT_EQ(t.gm().GameStatus(), GameState::START);  // a hider plays at once
    }
    // The first text is taken before any step, so it must be there from the press, and the loop
    // has a last entry to compare with.
    seen.push_back(CountDownText(t));
    EXPECT_TRUE(Shown(t, "Screens/CountDown"));
    // Two seconds past the head start leave room for the label to disappear, which is due one
    // second past it.
    while (Now(t) - pressed < c.headStart + 2) {
        t.Step();
        const double at = Now(t) - pressed;
        if (CountDownText(t) != seen.back()) {
            seen.push_back(CountDownText(t));
            // The n-th text is due n-1 seconds after the press. With a head start of 3, "2" is the
            // second entry and comes at 1 s, and "Start" is the fourth and comes at 3 s, together
            // with the release.
            EXPECT_NEAR(at, static_cast<double>(seen.size() - 1), 0.02) << CountDownText(t);
        }
        if (released < 0 && aiSeeker->NpcMode() == NPCMode::SEEKER) released = at;
        if (playerStarted < 0 && t.gm().GameStatus() == GameState::START) playerStarted = at;
        if (hidden < 0 && !Shown(t, "Screens/CountDown")) hidden = at;
    }
    EXPECT_EQ(seen, c.texts);
    EXPECT_NEAR(released, c.headStart, 0.02);
    EXPECT_NEAR(hidden, c.headStart + 1, 0.02);
    if (c.mode == GameMode::SEEKER) {
        EXPECT_NEAR(playerStarted, c.headStart + 1, 0.02);  // the player seeks once "Start" has gone
        EXPECT_EQ(t.player().NpcMode(), NPCMode::SEEKER);
    }
    EXPECT_EQ(t.gm().TimeSeekerStart(), 0);  // spent
}

INSTANTIATE_TEST_SUITE_P(
    HeadStarts, CountDown,
    ::testing::Values(CountDownCase{GameMode::HIDER, 3, {"3", "2", "1", "Start"}},
                      CountDownCase{GameMode::SEEKER, 3, {"3", "2", "1", "Start"}},
                      CountDownCase{GameMode::SEEKER, 0, {"Start"}}, CountDownCase{GameMode::HIDER, 0, {"Start"}}));

// ---- the clock ----

struct ClockCase {
    float maxTime, step;
    std::vector<std::string> firstTexts, lastTexts;
    // Whole clock steps, so it can be longer than maxTime: 60 seconds in steps of 7 take nine
    // steps, 63 seconds.
    double length;
};

class Clock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(Clock, CountsDownInStepsToZeroAndDecidesTheMatch) {
    const ClockCase c = GetParam();
    MatchSetup s = StandStill();
    s.maxTime = c.maxTime;
    s.step = c.step;
    s.headStart = 0;
    MatchWorld t(s);
    t.StartIn(GameMode::HIDER);
    const double released = Now(t);
    std::vector<std::string> texts{TimeText(t)};
    // The limit of 100 seconds lies above the longest row, 63 seconds, and stops the loop if the
    // clock never ends the match.
    while (t.gm().GameStatus() != GameState::ENDGAME && Now(t) - released < 100) {
        t.Step();
        if (TimeText(t) != texts.back()) texts.push_back(TimeText(t));
    }
    EXPECT_NEAR(Now(t) - released, c.length, 0.02);
    // Guards the iterator arithmetic below, which would run outside the vector if too few texts
    // had been seen.
    ASSERT_GE(texts.size(), c.firstTexts.size() + c.lastTexts.size());
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + static_cast<long>(c.firstTexts.size())),
              c.firstTexts);
    EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(c.lastTexts.size()), texts.end()), c.lastTexts);
    EXPECT_EQ(t.gm().TeamWin(), GameMode::HIDER);  // the player was never caught
}

// In the row with steps of 7 the clock shows 4 after eight steps (60 - 56). The ninth would give
// -3, but the text must be 0, and the match ends there.
INSTANTIATE_TEST_SUITE_P(Steps, Clock,
                         ::testing::Values(ClockCase{60, 1, {"60", "59", "58"}, {"2", "1", "0"}, 60},
                                           ClockCase{60, 7, {"60", "53", "46"}, {"11", "4", "0"}, 63},
                                           ClockCase{10, 0.25f, {"10", "9.75", "9.5"}, {"0.5", "0.25", "0"}, 10},
                                           // Steps that are no exact binary fraction still end on the length.
                                           ClockCase{6, 0.6f, {"6", "5.4", "4.8"}, {"1.2", "0.6", "0"}, 6},
                                           ClockCase{3, 0.1f, {"3", "2.9", "2.8"}, {"0.2", "0.1", "0"}, 3}));

TEST(Clock, EndGameStopsTheClockWhenTheMatchEndsEarly) {
    MatchWorld t(StandStill());
    t.ToRelease(GameMode::HIDER);
    t.StepSeconds(2);
    t.gm().ListSeekerCtrl.front()->KillNPC(&t.player());
    t.Step(2);
    // Read after the two steps in which the end is handled, so it is the value at which the clock
    // must stay.
    const float left = t.gm().TimeGamePlay();
    t.StepSeconds(5);
    EXPECT_FLOAT_EQ(t.gm().TimeGamePlay(), left);
    // About two of the 60 seconds have passed. This rules out a clock that stands still only
    // because it has run down to zero.
    EXPECT_GT(left, 50);
}

// ---- the end-game speed-up ----

TEST(SpeedUp, RaisesTheSeekersSpeedInTwentyFiveStepsAndWidensTheirView) {
    MatchSetup s = StandStill();
    s.seekSpeed = 2;
    s.speedUpAt = 100;  // at or above the match length: after the first step of the clock
    s.headStart = 0;
    MatchWorld t(s);
    t.StartIn(GameMode::SEEKER);
    t.Step();
    // Reads the speeds anew at each call, since they change between the checks.
    auto speeds = [&] {
        std::vector<float> v;
        for (auto& k : t.gm().ListSeekerCtrl) v.push_back(k->MoveSpeed());
        return v;
    };
    ASSERT_EQ(t.gm().ListSeekerCtrl.size(), 2u);  // the player and one AI seeker
    // With the step above this is still under one second, so the clock has not made its first step
    // and the speed is the one from the setup.
    t.StepSeconds(0.95);
    for (float v : speeds()) EXPECT_FLOAT_EQ(v, 2);
    t.StepSeconds(0.1);  // the first clock step
    // Each of the 25 steps adds 1% of the starting speed, without compounding: 2 becomes 2.02,
    // then 2.26 after 13 steps and 2.5 after 25. Compounding would give about 2.56 at the end.
    for (float v : speeds()) EXPECT_FLOAT_EQ(v, 2 * 1.01f);
    // The view radius takes its whole gain with the first step, from 5 to 7.5, while the speed
    // climbs bit by bit.
    for (auto& k : t.gm().ListSeekerCtrl) EXPECT_FLOAT_EQ(k->Vision()->viewRadius, 7.5f);
    t.StepSeconds(2.4);  // twelve more steps of 0.2 s
    for (float v : speeds()) EXPECT_FLOAT_EQ(v, 2 * 1.13f);
    t.StepSeconds(2.4);
    for (float v : speeds()) EXPECT_FLOAT_EQ(v, 2 * 1.25f);
    t.StepSeconds(5);
    for (float v : speeds()) EXPECT_FLOAT_EQ(v, 2 * 1.25f);  // and no further
    for (auto& h : t.gm().ListHiderCtrl) EXPECT_FLOAT_EQ(h->MoveSpeed(), 0);
}

TEST(SpeedUp, TheAISeekersAgentsRunAtTheRaisedSpeed) {
    MatchSetup s;
    s.hideSpeed = 0;
    s.seekSpeed = 2;
    s.speedUpAt = 100;  // from the first step of the clock on
    s.headStart = 0;
    MatchWorld t(s);
    t.StartIn(GameMode::HIDER);
    const double released = Now(t);
    t.Step();
    std::vector<EnemyController*> seekers;
    for (auto* ai : t.AI())
        if (ai->NpcMode() == NPCMode::SEEKER) seekers.push_back(ai);
    ASSERT_EQ(seekers.size(), 2u);
    // The moments lie before the speed-up, just after its first step, twice during the climb and
    // after its end. The climb runs from 1 s to 1 + 24 x 0.2 = 5.8 s.
    for (double at : {0.5, 1.05, 2.0, 3.5, 6.0}) {
        // Steps up to a moment counted from the release, not by a fixed amount, so that rounding
        // to whole frames does not add up.
        t.StepSeconds(released + at - Now(t));
        for (auto* k : seekers) {
            ASSERT_EQ(k->Npcstatus(), NPCStatus::MOVE);
            EXPECT_FLOAT_EQ(k->Agent()->Speed(), k->MoveSpeed()) << k->Object().Name() << " at " << at << " s";
        }
    }
    // The loop compares the agent only with its own character. This fixes the actual value, 2.5,
    // as well.
    EXPECT_FLOAT_EQ(seekers[0]->Agent()->Speed(), 2 * 1.25f);
}

TEST(SpeedUp, StartsWhenTheRemainingTimeReachesTheThreshold) {
    MatchSetup s = StandStill();
    s.seekSpeed = 2;
    s.maxTime = 20;
    s.speedUpAt = 10;
    s.headStart = 0;
    MatchWorld t(s);
    t.StartIn(GameMode::SEEKER);
    // After 9.9 seconds the clock has made nine steps and stands at 11, above the threshold. At
    // 10.1 seconds it stands at 10, which is equal to it and already counts.
    t.StepSeconds(9.9);
    EXPECT_FLOAT_EQ(t.player().MoveSpeed(), 2);
    EXPECT_FLOAT_EQ(t.player().Vision()->viewRadius, 5);
    t.StepSeconds(0.2);
    EXPECT_FLOAT_EQ(t.player().MoveSpeed(), 2.02f);
    EXPECT_FLOAT_EQ(t.player().Vision()->viewRadius, 7.5f);
}

// ---- the win rules and the stars ----

struct EndCase {
    const char* name;
    GameMode mode;
    int spawns;
    int aiHidersCaught;  // by a seeker, -1 for all of them
    bool playerCaught;
    // False when the catches alone decide the match, before the clock can run out.
    bool byClock;
    GameMode teamWin;
    // The player's own result: true in the rows where teamWin is the player's mode. It is false
    // with NONE, when a hiding player is caught while team mates are still free.
    bool isWin;
    // Not tied to isWin: a hider caught last loses with 3 stars. A seeker gets 3 for all five
    // hiders, 2 for four and 1 for three; two are too few to win and give 0.
    int stars;
};

class WinRules : public ::testing::TestWithParam<EndCase> {};

TEST_P(WinRules, DecideTheWinnerStatusesStarsAndTheAd) {
    const EndCase c = GetParam();
    MatchWorld t(test::EndingArena(c.spawns));
    t.ToRelease(c.mode);
    GameManager& gm = t.gm();
    const int catches = t.CatchHiders(c.aiHidersCaught, c.playerCaught);
    // The bool adds one for the player, so the manager's count has to include the player's own
    // catch beside those of the AI hiders.
    EXPECT_EQ(gm.CountNPCIsDie(), catches + c.playerCaught);

    const double decided = StepToEnd(t);
    // One second separates the two kinds of end: catches decide the match almost at once, the
    // clock much later.
    EXPECT_EQ(decided > 1, c.byClock) << "decided after " << decided << " s";
    EXPECT_EQ(gm.TeamWin(), c.teamWin);
    // StepToEnd stops as soon as the state reads ENDGAME. One more step lets the tick handle it
    // before the statuses are checked.
    t.Step();
    for (auto& h : gm.ListHiderCtrl) {
        // A caught hider keeps DIE whoever wins. Without a winning team the expected value is the
        // hider's own status, so the check against WIN below is the one that counts in that row.
        const NPCStatus expected = h->Npcstatus() == NPCStatus::DIE ? NPCStatus::DIE
                                   : c.teamWin == GameMode::NONE    ? h->Npcstatus()
                                   : c.teamWin == GameMode::HIDER   ? NPCStatus::WIN
                                                                    : NPCStatus::LOSE;
        EXPECT_EQ(h->Npcstatus(), expected) << h->Object().Name();
        if (c.teamWin == GameMode::NONE) {
            EXPECT_NE(h->Npcstatus(), NPCStatus::WIN);
        }
    }
    for (auto& k : gm.ListSeekerCtrl) {
        if (c.teamWin != GameMode::NONE) {
            EXPECT_EQ(k->Npcstatus(), c.teamWin == GameMode::HIDER ? NPCStatus::LOSE : NPCStatus::WIN);
        } else {
            EXPECT_NE(k->Npcstatus(), NPCStatus::WIN);
        }
    }

    // Just past the four seconds that the end screen takes to appear, which EndOfMatch measures
    // below.
    t.StepSeconds(4.05);
    ASSERT_TRUE(Shown(t, "Screens/EndScreen"));
    EXPECT_EQ(Shown(t, "Screens/EndScreen/WinPanel"), c.isWin);
    EXPECT_EQ(Shown(t, "Screens/EndScreen/LosePanel"), !c.isWin);
    int stars = 0;
    for (const char* star : {"Star1", "Star2", "Star3"})
        stars += Shown(t, (std::string("Screens/EndScreen/Stars/") + star).c_str());
    EXPECT_EQ(stars, c.stars);
    EXPECT_EQ(MobileFullVideo::Of(t.world()).instance->ShowRequests(), c.isWin ? 1 : 0);  // only a win shows the ad
}

// Six AI characters in a seeker's match: the player and one AI seeker, five hiders.
INSTANTIATE_TEST_SUITE_P(
    Rows, WinRules,
    ::testing::Values(EndCase{"HiderOutlastsTheClock", GameMode::HIDER, 5, 0, false, true, GameMode::HIDER, true, 3},
                      EndCase{"HiderCaughtWithTeamMatesFree", GameMode::HIDER, 5, 1, true, false, GameMode::NONE,
                              false, 0},
                      EndCase{"HiderCaughtLast", GameMode::HIDER, 5, -1, true, false, GameMode::SEEKER, false, 3},
                      EndCase{"SeekerCatchesEveryone", GameMode::SEEKER, 6, -1, false, false, GameMode::SEEKER, true,
                              3},
                      EndCase{"SeekerCatchesEnoughByTheClock", GameMode::SEEKER, 6, 3, false, true, GameMode::SEEKER,
                              true, 1},
                      EndCase{"SeekerCatchesTooFew", GameMode::SEEKER, 6, 2, false, true, GameMode::HIDER, false, 0},
                      EndCase{"SeekerMissesOne", GameMode::SEEKER, 6, 4, false, true, GameMode::SEEKER, true, 2}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(EndOfMatch, PausesTheMusicThreeSecondsAfterTheEndAndShowsTheScreenASecondLater) {
    MatchWorld t(StandStill());
    t.ToRelease(GameMode::HIDER);
    t.gm().ListSeekerCtrl.front()->KillNPC(&t.player());
    t.Step();  // the tick handles ENDGAME
    const double ended = Now(t);
    while (!Asked(t, "music pause") && Now(t) - ended < 10) t.Step();
    // The screen must still be hidden at this point. The second loop counts from the same start,
    // so its 4 seconds are the total and not a further wait.
    EXPECT_NEAR(Now(t) - ended, 3, 0.02);
    EXPECT_FALSE(Shown(t, "Screens/EndScreen"));
    while (!Shown(t, "Screens/EndScreen") && Now(t) - ended < 10) t.Step();
    EXPECT_NEAR(Now(t) - ended, 4, 0.02);
}

// ---- the state machine's tick ----

TEST(StateTick, HandlesOnlyTheLastOfSeveralWritesInAFrame) {
    MatchWorld t(StandStill());
    t.ToReady();
    t.gm().GameStatus(GameState::START);
    t.gm().GameStatus(GameState::READY);  // back to what the tick last saw: no change at all
    t.Step();
    EXPECT_FALSE(Shown(t, "Screens/HUD"));
    EXPECT_TRUE(Shown(t, "Screens/StartScreen"));

    // START overwrites ENDGAME before the tick runs, so only the change from READY to START is
    // handled.
    t.gm().GameStatus(GameState::ENDGAME);
    t.gm().GameStatus(GameState::START);
    t.Step();
    EXPECT_TRUE(Shown(t, "Screens/HUD"));
    EXPECT_TRUE(Shown(t, "Screens/HUD/JoystickArea"));
    // Longer than the 3 and 4 seconds after which an end would have paused the music and shown the
    // end screen.
    t.StepSeconds(5);
    EXPECT_FALSE(Shown(t, "Screens/EndScreen"));  // the end never ran
    EXPECT_FALSE(Asked(t, "music pause"));
}

TEST(StateTick, DoesNothingWhileTheStateStaysTheSame) {
    MatchWorld t(StandStill());
    t.ToReady();
    // Hidden behind the manager's back: if the tick handled READY again in every frame, the screen
    // would come back within the ten steps.
    t.Find("Screens/StartScreen").SetActive(false);
    t.Step(10);
    EXPECT_FALSE(Shown(t, "Screens/StartScreen"));
}

}  // namespace
