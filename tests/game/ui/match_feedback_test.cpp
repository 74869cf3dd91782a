// What the player is told and hears as a match runs and ends: the count-down's
// beeps, the ticks of the clock's last seconds, and the message with its
// jingle between the end of the match and the end screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/text_label.h"
#include "game/ui/audio_manager.h"
#include "tests/support/match_world.h"

namespace {

using test::MatchSetup;
using test::MatchWorld;
using test::StandStill;

double Now(MatchWorld& t) { return t.world().GetTime().gameTime; }
bool Shown(MatchWorld& t, const std::string& path) { return t.Find(path).ActiveInHierarchy(); }
const engine::TextLabel& Label(MatchWorld& t, const std::string& path) {
    return *t.Find(path).GetComponent<engine::TextLabel>();
}

// Steps for `seconds` and notes every sound asked for among `names`, with
// what `when` says at that frame.
std::vector<std::pair<std::string, std::string>> Listen(MatchWorld& t, double seconds,
                                                          const std::vector<std::string>& names,
                                                          const std::function<std::string()>& when) {
    std::vector<std::pair<std::string, std::string>> heard;
    size_t seen = AudioManager::Instance(t.world())->Asked().size();
    const double until = Now(t) + seconds;
    while (Now(t) < until) {
        t.Step();
        const auto& asked = AudioManager::Instance(t.world())->Asked();
        for (; seen < asked.size(); ++seen)
            if (std::find(names.begin(), names.end(), asked[seen]) != names.end()) heard.emplace_back(asked[seen], when());
    }
    return heard;
}

using Heard = std::vector<std::pair<std::string, std::string>>;

TEST(MatchCues, TheCountDownBeepsWithEachNumberAndGoesWithStart) {
    MatchSetup s = StandStill();
    s.headStart = 3;
    MatchWorld t(s);
    t.ToReady();
    auto text = [&] { return Label(t, "Screens/CountDown").Text(); };
    const size_t before = AudioManager::Instance(t.world())->Asked().size();
    t.gm().StartGame(GameMode::SEEKER);
    // The press itself shows "3" and beeps in the same frame.
    ASSERT_EQ(AudioManager::Instance(t.world())->Asked().size(), before + 1);
    EXPECT_EQ(AudioManager::Instance(t.world())->Asked().back(), "count");
    EXPECT_EQ(Listen(t, 4, {"count", "count go"}, text),
              (Heard{{"count", "2"}, {"count", "1"}, {"count go", "Start"}}));
}

struct TickCase {
    float maxTime, step;
    std::vector<std::string> shownAtTicks;  // the clock's number when each tick sounds
};

class LastSeconds : public ::testing::TestWithParam<TickCase> {};

TEST_P(LastSeconds, TickOnceAWholeSecondFromFiveSecondsLeft) {
    const TickCase c = GetParam();
    MatchSetup s = StandStill();
    s.maxTime = c.maxTime;
    s.step = c.step;
    s.headStart = 0;
    MatchWorld t(s);
    t.StartIn(GameMode::HIDER);
    auto number = [&] { return Label(t, "Screens/HUD/TimeBar/TimeText").Text(); };
    const Heard heard = Listen(t, c.maxTime + c.step + 0.5, {"last seconds"}, number);
    std::vector<std::string> shown;
    for (const auto& h : heard) shown.push_back(h.second);
    EXPECT_EQ(shown, c.shownAtTicks);
    EXPECT_EQ(t.gm().GameStatus(), GameState::ENDGAME) << "the clock ran out";
}

INSTANTIATE_TEST_SUITE_P(Steps, LastSeconds,
                         ::testing::Values(TickCase{10, 1, {"5", "4", "3", "2", "1"}},
                                           TickCase{10, 0.25f, {"5", "4", "3", "2", "1"}},
                                           TickCase{8, 3, {"5", "2"}},
                                           // A clock that starts inside its last seconds ticks from its second number.
                                           TickCase{4, 1, {"3", "2", "1"}}));

// ---- the message at the end of a match ----

struct MessageCase {
    const char* name;
    GameMode mode;
    int spawns;
    int aiHidersCaught;  // by a seeker, -1 for all of them
    bool playerCaught;
    const char* text;
    bool isWin;
};

class EndMessage : public ::testing::TestWithParam<MessageCase> {};

TEST_P(EndMessage, SaysWhatHappenedWithItsJingleUntilTheEndScreenOpens) {
    const MessageCase c = GetParam();
    MatchWorld t(test::EndingArena(c.spawns));
    t.ToRelease(c.mode);
    GameManager& gm = t.gm();
    t.CatchHiders(c.aiHidersCaught, c.playerCaught);
    EXPECT_FALSE(Shown(t, "Screens/EndMessage"));

    for (int i = 0; i < 600 && gm.GameStatus() != GameState::ENDGAME; ++i) t.Step();
    ASSERT_EQ(gm.GameStatus(), GameState::ENDGAME);
    EXPECT_FALSE(Shown(t, "Screens/EndMessage")) << "the match manager's tick has not seen the end yet";
    t.Step();
    ASSERT_TRUE(Shown(t, "Screens/EndMessage"));
    EXPECT_EQ(Label(t, "Screens/EndMessage/EndText").Text(), c.text);
    const engine::TextLabel& result = Label(t, "Screens/EndMessage/EndResult");
    EXPECT_EQ(result.Text(), c.isWin ? "YOU WIN" : "YOU LOSE");
    EXPECT_EQ(result.GetColor().g > 0.85f, c.isWin) << "gold for a win, grey for a loss";

    // The jingle a beat later, once; the message stays until the end screen takes over.
    auto shown = [&] { return std::string(Shown(t, "Screens/EndScreen") ? "end screen" : "message"); };
    const Heard jingles = Listen(t, 0.45, {"win", "lose"}, shown);
    EXPECT_TRUE(jingles.empty());
    EXPECT_EQ(Listen(t, 0.1, {"win", "lose"}, shown), (Heard{{c.isWin ? "win" : "lose", "message"}}));
    t.StepSeconds(3.5);
    EXPECT_TRUE(Shown(t, "Screens/EndScreen"));
    EXPECT_FALSE(Shown(t, "Screens/EndMessage"));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EndMessage,
    ::testing::Values(MessageCase{"HiderOutlastsTheClock", GameMode::HIDER, 5, 0, false, "TIME'S UP!", true},
                      MessageCase{"HiderCaughtWithTeamMatesFree", GameMode::HIDER, 5, 1, true, "CAUGHT!", false},
                      MessageCase{"HiderCaughtLast", GameMode::HIDER, 5, -1, true, "CAUGHT!", false},
                      MessageCase{"SeekerCatchesEveryone", GameMode::SEEKER, 6, -1, false, "ALL FOUND!", true},
                      MessageCase{"SeekerCatchesEnoughByTheClock", GameMode::SEEKER, 6, 3, false, "TIME'S UP!", true},
                      MessageCase{"SeekerCatchesTooFew", GameMode::SEEKER, 6, 2, false, "TIME'S UP!", false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
