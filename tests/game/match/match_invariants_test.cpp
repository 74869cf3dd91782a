// The soak's rule checker: quiet on a match that keeps the rules, and each kind
// of broken state is caught and named, with the values that break it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/nav/nav_agent.h"
#include "game/characters/field_of_view.h"
#include "game/match/match_invariants.h"
#include "tests/support/match_world.h"
#include "tests/support/expected_errors.h"

namespace {

using test::MatchSetup;
using test::MatchWorld;

// Nobody walks, so that only the test changes the match.
MatchSetup StandStill() {
    MatchSetup s;
    s.hideSpeed = 0;
    s.seekSpeed = 0;
    // The match is kept short so that the cases broken after the end get there well inside the 600
    // frames the test gives them.
    s.maxTime = 4;
    s.headStart = 1;
    return s;
}

// Joins one "rule: detail" line per violation, and gives an empty text for an empty list. Both
// failure messages use it, so that a failed test shows what the checker did say.
std::string Describe(const std::vector<MatchViolation>& all) {
    std::string text;
    for (const MatchViolation& v : all) text += v.rule + ": " + v.detail + "\n";
    return text;
}

// The checker after every frame; the test fails on a violation.
void StepChecked(MatchWorld& t, MatchInvariants& rules, int frames) {
    // A failed ASSERT only leaves this helper, not the test that called it. Callers therefore wrap
    // it in ASSERT_NO_FATAL_FAILURE, or they would play on with a match already found broken.
    for (int i = 0; i < frames; ++i) {
        t.Step();
        // The checker has to see every frame, since some rules compare with what it saw before,
        // such as how far a caught hider moved or who had won when the match ended.
        const std::vector<MatchViolation> found = rules.CheckFrame(t.world());
        ASSERT_TRUE(found.empty()) << "frame " << t.world().GetTime().frame << "\n" << Describe(found);
    }
}

// An AI character of a side.
EnemyController& AIOf(const std::vector<engine::Ref<NPCController>>& side) {
    // The player stands in one of the two lists as well, so the cast passes over whoever is not an
    // AI character. The first match in list order is returned, whatever its status.
    for (const auto& c : side)
        if (auto* ai = dynamic_cast<EnemyController*>(c.Get())) return *ai;
    throw std::logic_error("no AI character on that side");
}
// While the list keeps its order this gives the same hider on each call. After CatchOne that is
// the caught one, so the cases below that ask for an AI hider break the state of a hider already
// in DIE.
EnemyController& AIHider(MatchWorld& t) { return AIOf(t.gm().ListHiderCtrl); }
EnemyController& AISeeker(MatchWorld& t) { return AIOf(t.gm().ListSeekerCtrl); }

// Catches an AI hider as a seeker does, the count kept.
EnemyController& CatchOne(MatchWorld& t) {
    // KillNPC raises the caught count together with the status, so one catch leaves both at 1 and
    // breaks no rule. UpdateStatus(DIE) alone would leave the count behind.
    EnemyController& h = AIHider(t);
    AISeeker(t).KillNPC(&h);
    return h;
}

// One way to break a sound match and the report it must bring. The rule has to match in full, the
// detail only in part, because the full text also holds things like character names.
struct BrokenCase {
    const char* name;
    GameMode mode;
    bool toEnd;  // break it after the match has ended by the clock
    // The checker is passed in too, for the cases that step the world themselves and must drop the
    // reports that step brought.
    std::function<void(MatchWorld&, MatchInvariants&)> breakIt;
    const char* rule;
    const char* detail;  // part of the detail
};

class BrokenMatch : public ::testing::TestWithParam<BrokenCase> {};

// Plays a match that passes every check, breaks one thing and asks the checker once more. As the
// frames before were clean, what is found afterwards comes from the break.
TEST_P(BrokenMatch, TheCheckerNamesTheRuleAndTheValues) {
    const BrokenCase& c = GetParam();
    MatchWorld t(StandStill());
    // Made before the match starts, because it watches the lives of objects from its construction
    // on. Being declared after the world, it is also destroyed before it.
    MatchInvariants rules;
    t.ToReady();
    t.gm().StartGame(c.mode);
    // A sound match first: start, release, a catch, and the end when asked.
    ASSERT_NO_FATAL_FAILURE(StepChecked(t, rules, 150));
    CatchOne(t);
    ASSERT_NO_FATAL_FAILURE(StepChecked(t, rules, 2));
    if (c.toEnd) {
        for (int i = 0; i < 600 && t.gm().GameStatus() != GameState::ENDGAME; ++i)
            ASSERT_NO_FATAL_FAILURE(StepChecked(t, rules, 1));
        // The loop also stops after 600 frames. Without this check a match that never ended would
        // go on to a case that needs the end.
        ASSERT_EQ(t.gm().GameStatus(), GameState::ENDGAME);
        // These frames let the end of the match run and let the checker see the result that the
        // cases after the end then change.
        ASSERT_NO_FATAL_FAILURE(StepChecked(t, rules, 3));
    }

    c.breakIt(t, rules);
    // No frame is stepped between the break and this check, so the game cannot react to the broken
    // state first. Cases that need a frame step it themselves.
    std::vector<MatchViolation> found = rules.CheckFrame(t.world());
    // One break may offend several rules at once, so other violations are allowed as long as the
    // wanted one is among them.
    bool named = false;
    for (const MatchViolation& v : found) named |= v.rule == c.rule && v.detail.find(c.detail) != std::string::npos;
    EXPECT_TRUE(named) << "wanted " << c.rule << ": ..." << c.detail << "...\ngot:\n" << Describe(found);
}

// Each row starts from a match with 2 seekers and one caught hider, so the count is 1. The first
// row raises it to 2 with one hider caught, which gives the "2, but 1" in its detail.
const BrokenCase kBroken[] = {
    {"CountAboveTheCaught", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants&) { t.gm().CountNPCIsDie(t.gm().CountNPCIsDie() + 1); }, "caught count",
     "the count says 2, but 1 hiders are caught"},
    {"FreedWithoutTheCount", GameMode::SEEKER, false,
     [](MatchWorld& t, MatchInvariants&) {
         // The status goes back to IDLE without the count going down, so the count stays at 1 with
         // nobody caught.
         for (auto& h : t.gm().ListHiderCtrl)
             if (h->Npcstatus() == NPCStatus::DIE) h->UpdateStatus(NPCStatus::IDLE);
     },
     "caught count", "the count says 1, but 0 hiders are caught"},
    {"HiderLeftOut", GameMode::HIDER, false, [](MatchWorld& t, MatchInvariants&) { t.gm().ListHiderCtrl.pop_back(); },
     "sides split the characters", "on neither side: '"},
    {"OnBothSides", GameMode::SEEKER, false,
     [](MatchWorld& t, MatchInvariants&) { t.gm().ListHiderCtrl.push_back(t.gm().ListSeekerCtrl.front()); },
     "sides split the characters", "listed more than once: '"},
    {"SeekerMissing", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants&) {
         // The seeker moves over instead of being dropped, so everyone is still listed once and
         // the split is wrong only in its numbers, 1 seeker where 2 are asked for.
         t.gm().ListHiderCtrl.push_back(t.gm().ListSeekerCtrl.back());
         t.gm().ListSeekerCtrl.pop_back();
     },
     "sides split the characters", "the level asks for 2 seekers, the seeker list has 1"},
    {"PlayerOnTheWrongSide", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants&) {
         auto& hiders = t.gm().ListHiderCtrl;
         auto& seekers = t.gm().ListSeekerCtrl;
         std::erase_if(hiders, [&](auto& c) { return c.Get() == &t.player(); });
         // The seeker must be copied over before its slot is overwritten, or it would be lost from
         // both lists. The swap keeps 2 seekers and no duplicates, so only the player's side is
         // wrong.
         hiders.push_back(seekers.back());
         seekers.back() = &t.player();
     },
     "sides split the characters", "the player chose to play HIDER but is on the other side"},
    {"HiderTurnedSeeker", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants&) { AIHider(t).UpdateNPCMode(NPCMode::SEEKER); }, "role matches side",
     "is on the hiders' side in the role SEEKER"},
    {"SeekerWithoutItsRole", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants&) { AISeeker(t).UpdateNPCMode(NPCMode::NONE); }, "role matches side",
     "in the role NONE after the seekers were let go"},
    {"SeekerCaught", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants&) { AISeeker(t).UpdateStatus(NPCStatus::DIE); }, "status allowed",
     "is a seeker but DIE"},
    {"WonBeforeTheEnd", GameMode::SEEKER, false,
     [](MatchWorld& t, MatchInvariants&) { AIHider(t).UpdateStatus(NPCStatus::WIN); }, "status allowed",
     "is WIN while the match is START"},
    {"HiderWithVision", GameMode::SEEKER, false,
     [](MatchWorld& t, MatchInvariants&) { AIHider(t).Vision()->Object().SetActive(true); }, "status allowed",
     "hides with its vision cone shown"},
    {"CaughtHiderWalks", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants&) {
         for (auto& h : t.gm().ListHiderCtrl)
             if (h->Npcstatus() == NPCStatus::DIE) t.Place(*h, h->GetTransform().Position() + engine::Vec3(0.5f, 0, 0));
     },
     "caught hider stands still", "is caught but moved 0.500 m in a frame"},
    {"CaughtHiderSteered", GameMode::SEEKER, false,
     [](MatchWorld& t, MatchInvariants&) {
         // The cast holds because CatchOne caught an AI hider and nobody else is in DIE. The hider
         // has not moved here; the enabled agent alone must be reported.
         for (auto& h : t.gm().ListHiderCtrl)
             if (h->Npcstatus() == NPCStatus::DIE) static_cast<EnemyController*>(h.Get())->Agent()->SetEnabled(true);
     },
     "caught hider stands still", "its navigation agent still steers it"},
    {"SeekerNotSettledAtTheEnd", GameMode::HIDER, true,
     [](MatchWorld& t, MatchInvariants&) { AISeeker(t).UpdateStatus(NPCStatus::WIN); }, "status allowed",
     "but the winner was HIDER"},
    {"CaughtAfterTheEnd", GameMode::HIDER, true,
     [](MatchWorld& t, MatchInvariants&) {
         for (auto& h : t.gm().ListHiderCtrl)
             if (h->Npcstatus() == NPCStatus::WIN) {
                 h->UpdateStatus(NPCStatus::DIE);
                 // The count rises with the status, from 1 to 2, so the caught count still agrees
                 // and the change after the end is what gives the case away.
                 t.gm().CountNPCIsDie(t.gm().CountNPCIsDie() + 1);
                 break;
             }
     },
     "nothing changes after the end", "went from WIN to DIE after the match ended"},
    {"WinnerRewrittenAfterTheEnd", GameMode::HIDER, true,
     [](MatchWorld& t, MatchInvariants&) { t.gm().TeamWin(GameMode::SEEKER); }, "nothing changes after the end",
     "the winner was HIDER when the match ended, now it is SEEKER"},
    {"DestroyedCharacterStillListed", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants& rules) {
         AIHider(t).Object().Destroy();
         t.Step();
         rules.TakeLateCalls();  // the game's own code trips over the hole too; the list is what is checked here
     },
     "listed characters live", "refers to a character that was destroyed"},
    {"StepOnADestroyedObject", GameMode::SEEKER, false,
     [](MatchWorld& t, MatchInvariants&) {
         EnemyController& h = AIHider(t);
         h.Object().Destroy();
         // The body is empty on purpose: reaching a destroyed component is the violation, whatever
         // the step would have done.
         t.world().SafeCall(h, "tick", [] {});  // as a frame step that forgot the destroy would
     },
     "no call after destruction", "tick reached EnemyController on 'NPCs/"},
    {"RefToADestroyedObject", GameMode::HIDER, false,
     [](MatchWorld& t, MatchInvariants& rules) {
         engine::Ref<NPCController> gone(&AIHider(t));
         gone->Object().Destroy();
         t.Step();
         // Drops what the game's own code ran into during the frame, so that the report looked for
         // comes from the call below.
         rules.TakeLateCalls();
         const test::ExpectErrors expected({"failed in its tick: empty reference to NPCController"});
         // The call runs in the name of the player, who is alive, so the fault lies in the emptied
         // reference and not in the caller.
         t.world().SafeCall(t.player(), "tick", [&] { gone->MoveSpeed(1); });
     },
     "no use after destruction", "a reference to a NPCController whose object was destroyed"},
};

// The row's name becomes the test's name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(MatchInvariants, BrokenMatch, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });

TEST(MatchInvariants, AWholeMatchInEachModeKeepsEveryRuleAndTheWatchEndsWithTheChecker) {
    for (GameMode mode : {GameMode::HIDER, GameMode::SEEKER}) {
        MatchSetup s;  // they walk, see and catch
        s.maxTime = 8;
        s.headStart = 1;
        s.movePoints = {{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {0, 0, 0}};
        MatchWorld t(s);
        {
            // The inner scope ends the checker while the world still lives, so the last check of
            // the loop can see that the watch went with it.
            MatchInvariants rules;
            EXPECT_NE(engine::ActiveLifeWatch(), nullptr);
            t.ToReady();
            t.gm().StartGame(mode);
            for (int i = 0; i < 1200 && t.gm().GameStatus() != GameState::ENDGAME; ++i)
                ASSERT_NO_FATAL_FAILURE(StepChecked(t, rules, 1));
            EXPECT_EQ(t.gm().GameStatus(), GameState::ENDGAME);
            ASSERT_NO_FATAL_FAILURE(StepChecked(t, rules, 300));  // the end screen and beyond
            // The 300 frames after the end are counted too, so a number above 300 shows that
            // frames of the match itself were checked.
            EXPECT_GT(rules.FramesChecked(), 300);
        }
        EXPECT_EQ(engine::ActiveLifeWatch(), nullptr);
    }
}

}  // namespace
