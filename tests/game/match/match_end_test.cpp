// Once a match has ended nothing changes it: no catch by touch or by sight, no
// free, no revival that stands a hider up again, and the winner, the caught
// count, the mission marks and the caught sound stay as the end left them.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ui/audio_manager.h"
#include "tests/support/match_world.h"

namespace {

using test::MatchSetup;
using test::MatchWorld;

enum class Ending { ByTheClock, PlayerCaught };

class AfterTheEnd : public ::testing::TestWithParam<Ending> {
protected:
    static MatchSetup Arena() {
        MatchSetup s;
        s.hideSpeed = 0;  // nobody walks: only the test moves anyone
        s.seekSpeed = 0;
        s.maxTime = 3;
        s.headStart = 1;
        return s;
    }
    void SetUp() override {
        t.ToRelease(GameMode::HIDER);
        for (auto* ai : t.AI()) (ai->NpcMode() == NPCMode::SEEKER ? seekers : hiders).push_back(ai);
        ASSERT_EQ(seekers.size(), 2u);
        ASSERT_EQ(hiders.size(), 3u);
    }
    int CaughtSounds() const {
        const auto& asked = AudioManager::Instance(t.world())->Asked();
        return static_cast<int>(std::count(asked.begin(), asked.end(), "caught"));
    }
    std::string Marks() {
        std::string lit;
        for (int i = 1; i <= 8; ++i) lit += t.Find("Screens/HUD/Missions/Mark" + std::to_string(i)).ActiveSelf() ? '1' : '0';
        return lit;
    }

    MatchWorld t{Arena()};
    std::vector<EnemyController*> seekers, hiders;
};

TEST_P(AfterTheEnd, NothingCatchesFreesOrRevivesAndTheResultStays) {
    GameManager& gm = t.gm();
    EnemyController &a = *hiders[0], &b = *hiders[1], &c = *hiders[2];
    seekers[0]->KillNPC(&a);
    seekers[0]->KillNPC(&b);
    // A freed just before the end: still getting up when the match is decided.
    t.StepSeconds(2.6);
    c.HelpNPCDie(&a);
    ASSERT_EQ(a.Npcstatus(), NPCStatus::REVIVAL);
    if (GetParam() == Ending::PlayerCaught) seekers[0]->KillNPC(&t.player());
    while (gm.GameStatus() != GameState::ENDGAME) t.Step();
    t.Step();  // the end of the match runs

    const GameMode winner = gm.TeamWin();
    EXPECT_EQ(winner, GetParam() == Ending::ByTheClock ? GameMode::HIDER : GameMode::NONE);
    const int caught = gm.CountNPCIsDie();
    const std::string marks = Marks();
    const int sounds = CaughtSounds();
    const NPCStatus aAtEnd = a.Npcstatus(), cAtEnd = c.Npcstatus();

    // A seeker touches a free hider from behind.
    t.Place(*seekers[1], {5, 0, 0});
    t.Place(c, {5, 0, -0.65f});
    t.Step(3);
    EXPECT_EQ(c.Npcstatus(), cAtEnd) << "caught by touch after the end";
    // A seeker has one in its cone.
    t.Place(*seekers[0], {10, 0, 0});
    t.Place(c, {10, 0, 2});
    t.StepSeconds(0.5);
    EXPECT_EQ(c.Npcstatus(), cAtEnd) << "caught by sight after the end";
    // A free hider touches a caught one.
    t.Place(b, {-10, 0, 0});
    t.Place(c, {-10, 0, -0.65f});
    t.Step(3);
    EXPECT_EQ(b.Npcstatus(), NPCStatus::DIE) << "freed after the end";
    // The revival of the one freed before the end runs out.
    t.StepSeconds(1.5);
    EXPECT_EQ(a.Npcstatus(), aAtEnd) << "stood up again after the end";

    EXPECT_EQ(gm.TeamWin(), winner);
    EXPECT_EQ(gm.CountNPCIsDie(), caught);
    EXPECT_EQ(Marks(), marks);
    EXPECT_EQ(CaughtSounds(), sounds);
}

INSTANTIATE_TEST_SUITE_P(Endings, AfterTheEnd, ::testing::Values(Ending::ByTheClock, Ending::PlayerCaught),
                         [](const auto& row) { return row.param == Ending::ByTheClock ? "ByTheClock" : "PlayerCaught"; });

}  // namespace
