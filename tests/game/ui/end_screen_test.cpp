// The end-of-match screen: stars, the win and lose panels, and what its
// buttons load.

#include <gtest/gtest.h>

#include "engine/ads/ad_network.h"
#include "engine/core/log.h"
#include "engine/host/autopilot.h"
#include "game/match/game_manager.h"
#include "game/ui/audio_manager.h"
#include "game/ui/player_pref_manager.h"
#include "game/ui/ui_end_game_controller.h"
#include "tests/support/match_world.h"

namespace {

using test::MatchWorld;

TEST(NextLevel, FollowsTheBuildOrderAndWrapsToTheFirst) {
    struct Case {
        int level, scenes, next;
    };
    // The last level wraps to the first: 6 of 8 gives 7, 7 of 8 gives 0. A level past the end also
    // goes to the first, so 12 of 8 must give 0, where (12 + 1) % 8 would give 5.
    for (const Case c : {Case{0, 8, 1}, Case{6, 8, 7}, Case{7, 8, 0}, Case{0, 1, 0}, Case{0, 2, 1}, Case{1, 2, 0},
                         Case{12, 8, 0}})
        EXPECT_EQ(UIEndGameController::NextLevel(c.level, c.scenes), c.next) << c.level << " of " << c.scenes;
}

class EndScreen : public ::testing::Test {
protected:
    void SetUp() override {
        t.ToReady();
        t.StepSeconds(3.1);  // the loading screen gone
        screen = t.Find("Screens/EndScreen").GetComponent<UIEndGameController>();
    }
    // Adds up the stars' own active flags as 0 or 1. The sum does not tell which stars are lit, so
    // the test below also looks at Star1.
    int StarsLit() {
        int lit = 0;
        for (const char* star : {"Star1", "Star2", "Star3"})
            lit += t.Find(std::string("Screens/EndScreen/Stars/") + star).ActiveSelf();
        return lit;
    }
    // Shown, as the match's end shows it, and given time to draw.
    void Show(bool isWin, int stars) {
        t.Find("Screens/EndScreen").SetActive(true);
        screen->ShowEndGame(isWin, stars);
        t.Step();
    }
    MatchWorld t;
    UIEndGameController* screen = nullptr;
    engine::Autopilot finger{t.world()};
};

TEST_F(EndScreen, LightsTheFirstStarsAndHidesTheRest) {
    struct Case {
        int count, lit;
        bool win;
    };
    // The count is held to 0..3: 5 lights three stars and -1 none. All cases run on the same
    // screen, so going from 2 to 0 or from 3 to 1 also shows that stars lit earlier are put out.
    for (const Case c : {Case{2, 2, true}, Case{0, 0, false}, Case{5, 3, true}, Case{3, 3, false}, Case{1, 1, true},
                         Case{-1, 0, false}}) {
        // The screen itself is not activated first. ActiveSelf reads an object's own flag, so the
        // stars and panels can be checked under a parent that is not shown.
        screen->ShowEndGame(c.win, c.count);
        EXPECT_EQ(StarsLit(), c.lit) << c.count;
        EXPECT_EQ(t.Find("Screens/EndScreen/Stars/Star1").ActiveSelf(), c.lit >= 1);
        // The panels follow the win flag alone. The case of three stars with a loss must still
        // show the lose panel.
        EXPECT_EQ(t.Find("Screens/EndScreen/WinPanel").ActiveSelf(), c.win);
        EXPECT_EQ(t.Find("Screens/EndScreen/LosePanel").ActiveSelf(), !c.win);
    }
}

TEST(EndScreenLevels, NextLevelAndReplayLoadTheLevelsOfTheBuild) {
    struct Case {
        const char* button;
        int level;       // saved as last started
        int expected;    // loaded
    };
    // The shipped build of eight levels: replay the one last started, next wraps after the last.
    for (const Case c : {Case{"Replay", 3, 3}, Case{"NextLevel", 0, 1}, Case{"NextLevel", 7, 0}}) {
        // A new world for each case, because the press replaces the level and the saved level is
        // changed.
        test::TestWorld t(test::ShippedContentRoot());
        t.LoadLevel(0);
        // At most 300 frames, so a start screen that never comes up cannot hang the test.
        for (int i = 0; i < 300 && !t.Find("Screens/StartScreen").ActiveSelf(); ++i) t.Step();
        t.StepSeconds(3.6);  // ready, and the loading screen gone
        // Saved after the level is loaded, so the saved level and the active scene differ. With 7
        // saved and scene 0 active, NextLevel must load 0; counting from the active scene would
        // give 1.
        PlayerPrefManager::Level(t.world(), c.level);
        t.Find("Screens/EndScreen").SetActive(true);
        t.Step();
        engine::Autopilot finger(t.world());
        ASSERT_TRUE(finger.PressButton(c.button));
        t.Step(2);
        // The load must be finished, not just asked for, or the scene index below would still be
        // that of the old level.
        EXPECT_FALSE(t.world().IsSceneLoadRequested());
        EXPECT_EQ(t.world().ActiveSceneIndex(), c.expected) << c.button;
        // For the wrap from 7 to 0 the index is 0 before and after the press, so only the closed
        // end screen shows that a level was really loaded.
        EXPECT_FALSE(t.Find("Screens/EndScreen").ActiveSelf()) << "a fresh level, from its own start";
    }
}

// The video button: a watched video loads the next level, anything less leaves
// the player on the end screen.
class EndScreenVideo : public ::testing::TestWithParam<engine::AdBehaviour> {};

TEST_P(EndScreenVideo, OnlyAWatchedVideoLoadsTheNextLevel) {
    const engine::AdBehaviour behaviour = GetParam();
    const bool rewarded = behaviour == engine::AdBehaviour::Fill;
    // Declared before the world, so it is already listening when the level starts and is destroyed
    // after the world.
    engine::LogCapture logs;
    test::TestWorld t(test::ShippedContentRoot());
    // Set before the level loads, so the first video asked for already meets this behaviour.
    engine::AdNetwork::Of(t.world())->SetBehaviour(behaviour);
    t.LoadLevel(0);
    for (int i = 0; i < 300 && !t.Find("Screens/StartScreen").ActiveSelf(); ++i) t.Step();
    t.StepSeconds(5);  // the loading screen gone, the first video in (when there is one)
    // This handle does not keep the manager alive: it turns empty once the level that owns the
    // manager is gone. That also exposes a reload of level 0, which the scene index could not.
    const engine::Ref<GameManager> before = GameManager::Instance(t.world());
    t.Find("Screens/EndScreen").SetActive(true);
    t.Step();
    engine::Autopilot finger(t.world());
    ASSERT_TRUE(finger.PressButton("Video"));
    t.StepSeconds(60);  // long past any video's end

    EXPECT_EQ(!before, rewarded) << "a new level only after the reward";
    EXPECT_EQ(t.world().ActiveSceneIndex(), rewarded ? 1 : 0);
    // A video closed early must not be logged as complete, since that line goes with the reward.
    EXPECT_EQ(logs.Contains("complete", engine::LogLevel::Info), rewarded);
    if (!rewarded) {
        EXPECT_TRUE(t.Find("Screens/EndScreen").ActiveSelf());
    }
    if (behaviour == engine::AdBehaviour::CloseEarly) {
        EXPECT_TRUE(logs.Contains("close", engine::LogLevel::Info));
    }
    if (behaviour == engine::AdBehaviour::NoFill) {
        EXPECT_FALSE(logs.Contains("close", engine::LogLevel::Info)) << "no video, so nothing to close";
        EXPECT_FALSE(logs.Contains("fail", engine::LogLevel::Info));
    }
}

INSTANTIATE_TEST_SUITE_P(Behaviours, EndScreenVideo,
                         ::testing::Values(engine::AdBehaviour::Fill, engine::AdBehaviour::CloseEarly,
                                           engine::AdBehaviour::NoFill),
                         [](const auto& row) {
                             // The names become part of the test names and must be unique. A
                             // further behaviour added to the values, such as FailLoad, would fall
                             // into the default and clash with NoFill.
                             switch (row.param) {
                                 case engine::AdBehaviour::Fill: return "Watched";
                                 case engine::AdBehaviour::CloseEarly: return "ClosedEarly";
                                 default: return "NothingLoaded";
                             }
                         });

// With no video loaded the press says so for two seconds; a press while it
// shows keeps it up two seconds more. A loaded video shows no note.
TEST(EndScreenNoVideo, APressWithNoVideoLoadedSaysSoForTwoSeconds) {
    struct Case {
        const char* what;
        engine::AdBehaviour behaviour;
        double waitBeforePress;  // seconds after the start screen is up
        bool note;
        bool pressAgain;
    };
    // Having nothing to offer and failing to load look the same to the player: both show the note.
    // Only the first case goes on to the second press.
    for (const Case c : {Case{"no fill", engine::AdBehaviour::NoFill, 5, true, true},
                         Case{"a load that failed", engine::AdBehaviour::FailLoad, 5, true, false},
                         Case{"a video loaded", engine::AdBehaviour::Fill, 5, false, false}}) {
        SCOPED_TRACE(c.what);
        test::TestWorld t(test::ShippedContentRoot());
        engine::AdNetwork::Of(t.world())->SetBehaviour(c.behaviour);
        t.LoadLevel(0);
        for (int i = 0; i < 300 && !t.Find("Screens/StartScreen").ActiveSelf(); ++i) t.Step();
        t.StepSeconds(c.waitBeforePress);
        t.Find("Screens/EndScreen").SetActive(true);
        t.Step();
        // Looks the note up again on each call, so it gives the state at that moment.
        const auto noteShown = [&] { return t.Find("Screens/EndScreen/NoVideo").ActiveSelf(); };
        EXPECT_FALSE(noteShown());
        engine::Autopilot finger(t.world());
        ASSERT_TRUE(finger.PressButton("Video"));
        t.Step();
        EXPECT_EQ(noteShown(), c.note);
        if (!c.pressAgain) continue;
        EXPECT_EQ(t.world().ActiveSceneIndex(), 0);
        // Still inside the first press's two seconds, so the second press comes while the note is
        // up.
        t.StepSeconds(1.5);
        EXPECT_TRUE(noteShown());
        ASSERT_TRUE(finger.PressButton("Video"));
        t.Step();
        // About 3.4 seconds after the first press but only 1.9 after the second. The note would be
        // gone by now if the second press had not restarted the wait.
        t.StepSeconds(1.9);
        EXPECT_TRUE(noteShown()) << "the second press starts the two seconds again";
        // Brings the time since the second press to about 2.1 seconds, just past the limit.
        t.StepSeconds(0.2);
        EXPECT_FALSE(noteShown());
        EXPECT_TRUE(t.Find("Screens/EndScreen").ActiveSelf()) << "and nothing else changed";
    }
}

}  // namespace
