// The rules every character shares: catching by touch and by sight, freeing by
// touch, swimming, roles and bodies.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/host/trace.h"
#include "engine/nav/nav_modifier_volume.h"
#include "game/characters/field_of_view.h"
#include "game/ui/audio_manager.h"
#include "tests/support/match_world.h"

namespace {

using test::MatchSetup;
using test::MatchWorld;

// Two AI seekers and three AI hiders that stand where they are put.
class CharacterRules : public ::testing::Test {
protected:
    // Role speeds of 0 keep the AI characters where a test puts them. The floors form a row along
    // x at z 8 to 12: Bank from -10 to -6, PondWest from -6 to -2, Pond from -2 to 2 and Mat from
    // 2 to 6. The top of each is at 0.05 + 0.05 = 0.1, the height at which the swimming tests
    // place a hider.
    static MatchSetup Arena() {
        MatchSetup s;
        s.hideSpeed = 0;
        s.seekSpeed = 0;
        // A shallow pond with a mat along its east side, both a little above the
        // ground; west of it a second pond, edge to edge with the first, and a
        // bank of ground beyond.
        s.extraObjects = R"({"name": "Pond", "tag": "Water", "layer": "Water", "position": [0, 0.05, 10],
                              "components": [{"type": "BoxCollider", "size": [4, 0.1, 4]}]},
                            {"name": "Mat", "layer": "Ground", "position": [4, 0.05, 10],
                              "components": [{"type": "BoxCollider", "size": [4, 0.1, 4]}]},
                            {"name": "PondWest", "tag": "Water", "layer": "Water", "position": [-4, 0.05, 10],
                              "components": [{"type": "BoxCollider", "size": [4, 0.1, 4]}]},
                            {"name": "Bank", "tag": "Plane", "layer": "Ground", "position": [-8, 0.05, 10],
                              "components": [{"type": "BoxCollider", "size": [4, 0.1, 4]}]})";
        return s;
    }
    void SetUp() override {
        // The trace is connected before the match is stepped to the release, so catches made by a
        // test land in its lines.
        trace.Attach(t.world());
        t.world().SetTrace(&trace);
        t.ToRelease(GameMode::HIDER);
        // Sorted by the role each AI holds after the release, so a test can name a seeker or hider
        // by index. If the counts below don't match, the fatal assertion keeps the test body from
        // running and indexing past the end.
        for (auto* ai : t.AI()) (ai->NpcMode() == NPCMode::SEEKER ? seekers : hiders).push_back(ai);
        ASSERT_EQ(seekers.size(), 2u);
        ASSERT_EQ(hiders.size(), 3u);
    }
    void TearDown() override {
        // The world must drop its pointer first: trace is declared after t, so it is destroyed
        // while the world still exists.
        t.world().SetTrace(nullptr);
        trace.Detach();
    }
    // Faces +z as it was spawned; its cone looks that way.
    void PutSeekerAt(int i, engine::Vec3 p) { t.Place(*seekers[static_cast<size_t>(i)], p); }
    // Counts the trace lines that hold both the catch event and the given cause, so
    // CatchesBy("touch") passes over a catch by sight.
    int CatchesBy(const char* how) const {
        return static_cast<int>(std::count_if(trace.Lines().begin(), trace.Lines().end(), [&](const std::string& l) {
            return l.find("\"event\":\"catch\"") != std::string::npos &&
                   l.find(std::string("\"by\":\"") + how + "\"") != std::string::npos;
        }));
    }
    // Counts the requests for exactly this sound since the match began. A test that cares about
    // one moment takes the difference of two calls.
    int Asked(const char* what) const {
        const auto& asked = AudioManager::Instance(t.world())->Asked();
        return static_cast<int>(std::count(asked.begin(), asked.end(), what));
    }
    bool Swims(NPCController& c) { return c.GetComponent<engine::Animator>()->GetBool("IsSwim"); }

    MatchWorld t{Arena()};
    engine::Trace trace{nullptr};
    std::vector<EnemyController*> seekers, hiders;
};

TEST_F(CharacterRules, ASeekerCatchesAHiderItTouchesFromBehind) {
    PutSeekerAt(0, {0, 0, 0});
    // The seeker faces +z, so a hider at z -0.65 stands right behind it and sight can't be what
    // catches it.
    t.Place(*hiders[0], {0, 0, -0.65f});  // out of the cone, capsules touching
    t.Step(2);
    EXPECT_EQ(hiders[0]->Npcstatus(), NPCStatus::DIE);
    EXPECT_EQ(t.gm().CountNPCIsDie(), 1);
    EXPECT_EQ(CatchesBy("touch"), 1);
    EXPECT_EQ(Asked("caught"), 1);
    EXPECT_EQ(t.Find("Screens/HUD/Missions/Mark1").ActiveSelf(), true);
}

TEST_F(CharacterRules, ASeekerCatchesWhatItsConeSeesWithinTheShortenedRadius) {
    PutSeekerAt(0, {0, 0, 0});
    t.Place(*hiders[0], {0, 0, 3.3f});  // inside 5 - 1.5
    // At (4, 0, 4) the distance is about 5.66, past the shortened radius of 3.5 and the full 5 as
    // well.
    t.Place(*hiders[1], {4, 0, 4});     // beyond it
    t.StepSeconds(0.5);
    EXPECT_EQ(hiders[0]->Npcstatus(), NPCStatus::DIE);
    EXPECT_NE(hiders[1]->Npcstatus(), NPCStatus::DIE);
    EXPECT_EQ(CatchesBy("sight"), 1);
    EXPECT_EQ(t.gm().CountNPCIsDie(), 1);
    // Still in view, already caught: counted once only.
    t.StepSeconds(1);
    EXPECT_EQ(t.gm().CountNPCIsDie(), 1);
}

TEST_F(CharacterRules, ASeekerInTheConeIsNotCaught) {
    PutSeekerAt(0, {0, 0, 0});
    // Two metres straight ahead is well within the 3.5 at which a hider would be caught, so the
    // role is what spares this one.
    PutSeekerAt(1, {0, 0, 2});
    t.StepSeconds(0.5);
    EXPECT_EQ(seekers[1]->Npcstatus(), NPCStatus::MOVE);
    EXPECT_EQ(t.gm().CountNPCIsDie(), 0);
}

TEST_F(CharacterRules, TwoSeekersTouchingOneHiderCatchItOnce) {
    t.Place(*hiders[0], {0, 0, 0});
    // The seekers stand on either side, each about 0.66 from the hider, so both reach it in the
    // same frames. One catch must win: a second would raise the count to 2 and ask for the sound
    // again.
    PutSeekerAt(0, {0.65f, 0, -0.1f});
    PutSeekerAt(1, {-0.65f, 0, -0.1f});
    t.Step(2);
    EXPECT_EQ(hiders[0]->Npcstatus(), NPCStatus::DIE);
    EXPECT_EQ(t.gm().CountNPCIsDie(), 1);
    EXPECT_EQ(Asked("caught"), 1);
}

// One row of the freeing table: who touches whom, and what the touched hider's status and the
// count of caught hiders must be afterwards.
struct FreeCase {
    const char* name;
    bool helperCaught;     // the hider who touches is caught itself
    bool targetReviving;   // the one touched is already being freed
    bool helperIsSeeker;
    NPCStatus targetAfter;
    int countAfter;
};

class Freeing : public CharacterRules, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(Freeing, OnlyAFreeHiderFreesACaughtHiderByTouch) {
    const FreeCase c = GetParam();
    NPCController* target = hiders[0];
    NPCController* helper = c.helperIsSeeker ? static_cast<NPCController*>(seekers[1]) : hiders[1];
    t.Place(*target, {0, 0, 0});
    // The catch is made by a direct call, so no seeker has to stand near the target, where it
    // could take part in the touch that follows.
    seekers[0]->KillNPC(target);
    if (c.helperCaught) seekers[0]->KillNPC(helper);
    // Sets up a hider that is already being freed. The count is lowered by hand along with the
    // status, from 1 to 0, so a second free by the helper would show as -1.
    if (c.targetReviving) {
        target->UpdateStatus(NPCStatus::REVIVAL);
        t.gm().CountNPCIsDie(t.gm().CountNPCIsDie() - 1);
    }
    const int before = t.gm().CountNPCIsDie();
    const int freeSounds = Asked("free");
    t.Place(*helper, {0, 0, -0.65f});
    t.Step(2);
    EXPECT_EQ(target->Npcstatus(), c.targetAfter);
    EXPECT_EQ(t.gm().CountNPCIsDie(), c.countAfter) << "was " << before;
    // The expected sound follows from the count: 1 to 0 is a free and asks for one sound, while 2
    // staying 2, or 1 staying 1, asks for none.
    EXPECT_EQ(Asked("free") - freeSounds, c.countAfter < before ? 1 : 0) << "a free, and only a free, sounds";
}

INSTANTIATE_TEST_SUITE_P(
    Touches, Freeing,
    ::testing::Values(FreeCase{"FreeHiderFrees", false, false, false, NPCStatus::REVIVAL, 0},
                      FreeCase{"CaughtHiderCannot", true, false, false, NPCStatus::DIE, 2},
                      FreeCase{"RevivingIsLeftAlone", false, true, false, NPCStatus::REVIVAL, 0},
                      FreeCase{"SeekerCannot", false, false, true, NPCStatus::DIE, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(CharacterRules, AHiderBeingFreedCannotBeCaught) {
    seekers[0]->KillNPC(hiders[0]);
    hiders[1]->HelpNPCDie(hiders[0]);
    EXPECT_EQ(hiders[0]->Npcstatus(), NPCStatus::REVIVAL);
    // The count goes 1, then 0 with the free. This second attempt must leave both the status and
    // the count alone.
    seekers[0]->KillNPC(hiders[0]);
    EXPECT_EQ(hiders[0]->Npcstatus(), NPCStatus::REVIVAL);
    EXPECT_EQ(t.gm().CountNPCIsDie(), 0);
}

TEST_F(CharacterRules, WaterTurnsSwimmingOnOtherThingsLeaveItAndLeavingTheWaterTurnsItOff) {
    EnemyController& h = *hiders[0];
    t.Place(h, {0, 0.1f, 10});
    t.Step(2);
    EXPECT_TRUE(Swims(h));
    // x 2 is the line where the pond ends and the mat begins. The mat is ground without the
    // water's or the ground's tag, so touching it must not cancel the swimming.
    t.Place(h, {2, 0.1f, 10});  // on the edge: touching the mat, still in the water
    t.Step(2);
    EXPECT_TRUE(Swims(h));
    t.Place(h, {4, 0.1f, 10});
    t.Step(2);
    EXPECT_FALSE(Swims(h));
    t.Place(h, {0, 0.1f, 10});
    t.Step(2);
    ASSERT_TRUE(Swims(h));
    t.Place(h, {0, 0, 14});  // down onto the ground, tagged as such
    t.Step(2);
    EXPECT_FALSE(Swims(h));
}

TEST_F(CharacterRules, ACharacterSwimsWhileItTouchesAnyWaterFloor) {
    EnemyController& h = *hiders[0];
    struct Stop {
        float x;
        bool swims;
        const char* where;
    };
    // The order matters, as each stop starts from the state the last one left. Going from -2 to -4
    // leaves the first pond while the second is still touched, and at -6 the bank is touched too.
    // Swimming may end at -8, where no water is left.
    for (const Stop& stop : {Stop{0, true, "in the pond"}, Stop{-2, true, "on the seam of the two ponds"},
                             Stop{-4, true, "in the west pond alone"}, Stop{-6, true, "at the bank, still in the west pond"},
                             Stop{-8, false, "on the bank"}}) {
        t.Place(h, {stop.x, 0.1f, 10});
        t.Step(2);
        EXPECT_EQ(Swims(h), stop.swims) << stop.where;
    }
}

TEST_F(CharacterRules, RolesSwitchTheConeAndTheSeekersVolumeButNoneLeavesThem) {
    EnemyController& s = *seekers[0];
    auto* volume = s.GetComponent<engine::NavModifierVolume>();
    EXPECT_TRUE(s.Vision()->Object().ActiveSelf());
    EXPECT_TRUE(volume->Enabled());
    // NONE changes the status but keeps the cone and the volume as they were, here on. HIDER,
    // further down, is what turns both off.
    s.UpdateNPCMode(NPCMode::NONE);
    EXPECT_EQ(s.Npcstatus(), NPCStatus::NONE);
    EXPECT_TRUE(s.Vision()->Object().ActiveSelf());
    EXPECT_TRUE(volume->Enabled());
    s.UpdateNPCMode(NPCMode::HIDER);
    EXPECT_FALSE(s.Vision()->Object().ActiveSelf());
    EXPECT_FALSE(volume->Enabled());
    EXPECT_EQ(s.Npcstatus(), NPCStatus::IDLE);
    EXPECT_FLOAT_EQ(s.MoveSpeed(), t.gm().HideSpeed());
}

TEST_F(CharacterRules, BodiesAreTheContainersChildrenButTheLast) {
    EnemyController& h = *hiders[0];
    engine::SceneObject& bodies = *h.Object().FindChild("Bodies");
    const int last = bodies.ChildCount() - 1;
    // Lists the indices of the active children, so a comparison also shows a body that was left on
    // by mistake.
    auto shown = [&] {
        std::vector<int> on;
        for (int i = 0; i < bodies.ChildCount(); ++i)
            if (bodies.Child(i).ActiveSelf()) on.push_back(i);
        return on;
    };
    h.SetNPCBody(2);
    EXPECT_EQ(h.IndexBody(), 2);
    EXPECT_EQ(shown(), (std::vector<int>{2, last}));
    // The last child can't be chosen, and indices past the end or below 0 are ignored. After each
    // of them body 2 must still be the one worn.
    for (int ignored : {last, last + 1, -1}) {
        h.SetNPCBody(ignored);
        EXPECT_EQ(h.IndexBody(), 2) << ignored;
    }
    // Hiding keeps the index, which is how showing again brings back body 2. The last child stays
    // on throughout.
    h.ShowNPCBody(false);
    EXPECT_EQ(shown(), (std::vector<int>{last}));
    h.ShowNPCBody(true);
    EXPECT_EQ(shown(), (std::vector<int>{2, last}));
}

TEST(CharacterBodies, EachAICharacterWearsARandomBodyButNeverTheLastChild) {
    std::vector<int> worn;
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        MatchWorld t;
        // Seeded before the match is stepped, so each run of the test draws the same bodies.
        t.world().GetRandom().Seed(seed);
        t.ToReady();
        for (auto* ai : t.AI()) {
            const int last = ai->Object().FindChild("Bodies")->ChildCount() - 1;
            EXPECT_LT(ai->IndexBody(), last);
            worn.push_back(ai->IndexBody());
        }
    }
    // std::unique drops only neighbouring duplicates, hence the sort. The distance to its result
    // is the number of different bodies worn, which must be at least 3 over the four matches.
    std::sort(worn.begin(), worn.end());
    EXPECT_GT(std::unique(worn.begin(), worn.end()) - worn.begin(), 2);
}

}  // namespace
