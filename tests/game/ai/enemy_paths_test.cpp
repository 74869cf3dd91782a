// Where AI hiders go: taking and freeing move points, fleeing from seekers,
// and walking to caught team-mates.

#include <gtest/gtest.h>

#include <memory>

#include "engine/nav/nav_agent.h"
#include "tests/game/ai/enemy_test_support.h"

namespace {

using namespace ai_test;

// AI hiders and one AI seeker drawn but never released: it keeps role NONE and
// stands where the test puts it, and the hiders flee from it all the same.
MatchSetup Arena(int hiders, float hideSpeed, std::vector<engine::Vec3> points) {
    MatchSetup s;
    s.spawns.clear();
    for (int i = 0; i <= hiders; ++i) s.spawns.push_back({-19.0f + 4.0f * static_cast<float>(i), 0, 19});
    s.countSeeker = 1;
    s.headStart = 60;
    s.hideSpeed = hideSpeed;
    s.movePoints = std::move(points);
    s.player = {19, 0.05f, -19};
    return s;
}

class AIHiders : public ::testing::Test {
protected:
    void Start(const MatchSetup& setup) {
        t = std::make_unique<MatchWorld>(setup);
        t->StartIn(GameMode::HIDER);
        hiders = WithRole(*t, NPCMode::HIDER);  // in the order of their ticks
        auto drawn = DrawnSeekers(*t);
        ASSERT_EQ(drawn.size(), 1u);
        seeker = drawn[0];
        t->Place(*seeker, kFarCorner);
    }
    void TearDown() override { EXPECT_EQ(FailedSteps(log), 0); }
    // The hider's first destination is chosen on the second frame after its role.
    void ToMove() {
        t->Step(2);
        for (EnemyController* h : hiders) ASSERT_EQ(h->Npcstatus(), NPCStatus::MOVE);
    }
    bool Resting(EnemyController& h) { return h.Npcstatus() == NPCStatus::LOOKING; }
    // Into its rest, and then on until it stands still at its destination.
    void ToRest(EnemyController& h) {
        ASSERT_GT(StepUntil(*t, [&] { return Resting(h); }), 0);
        t->StepSeconds(0.5);
        ASSERT_TRUE(Resting(h));
    }
    engine::Vec3 Destination(EnemyController& h) { return h.Agent()->Destination(); }

    engine::LogCapture log;
    std::unique_ptr<MatchWorld> t;
    std::vector<EnemyController*> hiders;
    EnemyController* seeker = nullptr;
};

// ---- two hiders, one point ----

// Both hiders can only choose point 0 from where they start. The one that
// arrives first takes it; the other then finds point 1 the only one far enough.
struct RaceCase {
    const char* name;
    bool firstToTickIsNearer;
};

class PointRace : public AIHiders, public ::testing::WithParamInterface<RaceCase> {
protected:
    void SetUp() override {
        Start(Arena(2, 3, {{0, 0, 0}, {0, 0, -20.5f}}));
        const bool nearerFirst = GetParam().firstToTickIsNearer;
        nearer = hiders[nearerFirst ? 0 : 1];
        farther = hiders[nearerFirst ? 1 : 0];
        t->Place(*nearer, {0, 0, -11});
        t->Place(*farther, {0, 0, -16});
        ToMove();
        ASSERT_EQ(nearer->IndexPoint(), 0);
        ASSERT_EQ(farther->IndexPoint(), 0);
        ASSERT_GT(StepUntil(*t, [&] { return !IsFree(*t, 0); }), 0);
        ASSERT_TRUE(Resting(*nearer));
    }
    EnemyController* nearer = nullptr;
    EnemyController* farther = nullptr;
};

TEST_P(PointRace, TheOtherHiderPicksANewPointAsSoonAsItsTicksSeeThePointTaken) {
    if (GetParam().firstToTickIsNearer) {
        // Its tick came after the arrival in the same frame.
        EXPECT_EQ(farther->IndexPoint(), 1);
    } else {
        EXPECT_EQ(farther->IndexPoint(), 0);
        t->Step();
        EXPECT_EQ(farther->IndexPoint(), 1);
    }
    EXPECT_EQ(farther->Npcstatus(), NPCStatus::MOVE);
    EXPECT_LT(Flat(Destination(*farther), PointPos(*t, 1)), 1e-3f);
    EXPECT_FALSE(IsFree(*t, 0));
    EXPECT_TRUE(IsFree(*t, 1));  // chosen, not taken before it arrives
    EXPECT_EQ(nearer->IndexPoint(), 0);
}

// Caught either resting at the point, or still on its way to it while the other
// already rests there.
TEST_P(PointRace, ACaughtHiderFreesThePointItHolds) {
    EnemyController& caught = GetParam().firstToTickIsNearer ? *nearer : *farther;
    ASSERT_EQ(caught.IndexPoint(), 0);
    seeker->KillNPC(&caught);
    EXPECT_EQ(caught.IndexPoint(), -1);
    EXPECT_TRUE(IsFree(*t, 0));
    EXPECT_TRUE(IsFree(*t, 1));
    if (!GetParam().firstToTickIsNearer) {
        EXPECT_TRUE(Resting(*nearer));  // it still rests there
    }
}

INSTANTIATE_TEST_SUITE_P(TickOrders, PointRace,
                         ::testing::Values(RaceCase{"NearerTicksFirst", true}, RaceCase{"NearerTicksLast", false}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- a point out of reach ----

// Point 0 stands inside a closed pen: the hider's path to it ends at the fence.
constexpr const char* kPen = R"(
    {"name": "PenNorth", "layer": "Wall", "position": [0, 1, 3], "components": [{"type": "BoxCollider", "size": [6.4, 2, 0.4]}]},
    {"name": "PenSouth", "layer": "Wall", "position": [0, 1, -3], "components": [{"type": "BoxCollider", "size": [6.4, 2, 0.4]}]},
    {"name": "PenEast", "layer": "Wall", "position": [3, 1, 0], "components": [{"type": "BoxCollider", "size": [0.4, 2, 6.4]}]},
    {"name": "PenWest", "layer": "Wall", "position": [-3, 1, 0], "components": [{"type": "BoxCollider", "size": [0.4, 2, 6.4]}]})";

TEST_F(AIHiders, APointItCannotReachIsNeverTakenAndIsGivenUpAtTheEndOfThePath) {
    MatchSetup s = Arena(1, 3, {{0, 0, 0}});
    s.extraObjects = kPen;
    Start(s);
    EnemyController& h = *hiders[0];
    t->Place(h, {-14, 0, 0});
    ToMove();
    ASSERT_EQ(h.IndexPoint(), 0);
    t->Step(2);
    ASSERT_EQ(h.Agent()->GetPathStatus(), engine::NavAgent::PathStatus::Partial);
    // It walks to the fence and gives the point up there, without resting at it.
    const int frames = StepUntil(*t, [&] { return h.IndexPoint() != 0 || h.Npcstatus() != NPCStatus::MOVE; }, 600);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(h.IndexPoint(), -1);
    EXPECT_EQ(h.Npcstatus(), NPCStatus::MOVE);
    EXPECT_LT(Pos(h).x, -3.0f);
    EXPECT_GT(Pos(h).x, -5.0f);
    EXPECT_TRUE(IsFree(*t, 0));
}

// ---- a seeker near a hider on its way ----

TEST_F(AIHiders, ASeekerNearAHiderOnItsWayMakesItPlanItsPathAgainOnce) {
    Start(Arena(1, 3, {{0, 0, 10}}));
    EnemyController& h = *hiders[0];
    t->Place(h, {0, 0, -5});
    ToMove();
    ASSERT_EQ(h.IndexPoint(), 0);
    t->Step(3);
    ASSERT_FALSE(h.Agent()->PathPending());
    t->Place(*seeker, Pos(h) + engine::Vec3(-4, 0, 0));
    t->Step();
    EXPECT_TRUE(h.Agent()->PathPending());  // cleared and asked again
    for (int i = 0; i < 30; ++i) {
        t->Step();
        ASSERT_FALSE(h.Agent()->PathPending()) << "frame " << i;
        ASSERT_EQ(h.IndexPoint(), 0);
    }
    EXPECT_LT(Flat(Destination(h), PointPos(*t, 0)), 1e-3f);
    EXPECT_EQ(h.Npcstatus(), NPCStatus::MOVE);
}

// ---- leaving a rest when a seeker comes near ----

// Random destinations are only ever found on plain ground (area 0). The middle
// of the arena is walkable but of another area except for one small square of
// plain ground, so a hider resting at the origin can only pick a random spot on
// that square: this one around the origin itself, well within a metre of it...
constexpr const char* kPlainSquareUnderfoot = R"(
    {"name": "JumpAreaWest", "components": [{"type": "NavModifierVolume", "center": [-7.8, 0, 0], "size": [14.4, 2, 30], "area": 2}]},
    {"name": "JumpAreaEast", "components": [{"type": "NavModifierVolume", "center": [7.8, 0, 0], "size": [14.4, 2, 30], "area": 2}]},
    {"name": "JumpAreaSouth", "components": [{"type": "NavModifierVolume", "center": [0, 0, -7.8], "size": [1.2, 2, 14.4], "area": 2}]},
    {"name": "JumpAreaNorth", "components": [{"type": "NavModifierVolume", "center": [0, 0, 7.8], "size": [1.2, 2, 14.4], "area": 2}]})";

// ... or this one beside it, from 1.2 to 1.9 m away. (Volume centres keep to
// the 0.2 m cells of the mesh.)
constexpr const char* kPlainSquareBeside = R"(
    {"name": "JumpAreaWest", "components": [{"type": "NavModifierVolume", "center": [-7, 0, 0], "size": [16.4, 2, 30.4], "area": 2}]},
    {"name": "JumpAreaEast", "components": [{"type": "NavModifierVolume", "center": [8.4, 0, 0], "size": [13.2, 2, 30.4], "area": 2}]},
    {"name": "JumpAreaSouth", "components": [{"type": "NavModifierVolume", "center": [1.4, 0, -7.8], "size": [0.8, 2, 14.4], "area": 2}]},
    {"name": "JumpAreaNorth", "components": [{"type": "NavModifierVolume", "center": [1.4, 0, 7.8], "size": [0.8, 2, 14.4], "area": 2}]})";

struct LeaveCase {
    const char* name;
    std::vector<engine::Vec3> points;  // a hider starting at (-18, 0, 0) can only choose point 0
    const char* ground;
    bool leaves;
    int indexAfter;
};

class LeavingTheRest : public AIHiders, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingTheRest, OnlyForADestinationMoreThanOneAway) {
    const LeaveCase c = GetParam();
    MatchSetup s = Arena(1, 3, c.points);
    s.extraObjects = c.ground;
    Start(s);
    EnemyController& h = *hiders[0];
    t->Place(h, {-18, 0, 0});
    ToMove();
    const bool hasPoint = !c.points.empty();
    ASSERT_EQ(h.IndexPoint(), hasPoint ? 0 : -1);
    ToRest(h);
    if (hasPoint) {
        ASSERT_FALSE(IsFree(*t, 0));
    }

    const engine::Vec3 rest = Pos(h);
    t->Place(*seeker, rest + engine::Vec3(4, 0, 0));
    t->Step();
    EXPECT_EQ(h.Npcstatus(), c.leaves ? NPCStatus::MOVE : NPCStatus::LOOKING);
    EXPECT_EQ(h.IndexPoint(), c.indexAfter);
    if (hasPoint) {
        EXPECT_EQ(IsFree(*t, 0), c.leaves);  // the old point is freed only by leaving
    }
    if (c.leaves) {
        EXPECT_GT(Flat(Destination(h), rest), 1.0f);
        if (c.indexAfter >= 0) {
            EXPECT_LT(Flat(Destination(h), PointPos(*t, c.indexAfter)), 1e-3f);
        }
        return;
    }
    // It stays through the whole rest with the seeker beside it, then goes on; the
    // rest frees the index it now holds, so a point it has let go of stays taken.
    t->StepSeconds(1.2);
    EXPECT_TRUE(Resting(h));
    EXPECT_LT(Flat(Pos(h), rest), 1.0f);
    ASSERT_GT(StepUntil(*t, [&] { return !Resting(h); }, 60), 0);
    EXPECT_EQ(h.Npcstatus(), NPCStatus::MOVE);
    if (hasPoint) {
        EXPECT_FALSE(IsFree(*t, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, LeavingTheRest,
    ::testing::Values(
        // No free point far enough from the seeker: a random spot near itself.
        LeaveCase{"ARandomSpotWithinAMetre", {{0, 0, 0}}, kPlainSquareUnderfoot, false, -1},
        LeaveCase{"ARandomSpotJustOverAMetreAway", {{0, 0, 0}}, kPlainSquareBeside, true, -1},
        // No points at all: it would go where it already stands.
        LeaveCase{"NoPointsAtAll", {}, kPlainSquareUnderfoot, false, -1},
        LeaveCase{"AFreePointFarFromTheSeeker", {{0, 0, 0}, {-14, 0, -8}}, kPlainSquareUnderfoot, true, 1}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- fleeing ----

// The hider rests at point 0, (0, 0, 4); the seeker then comes to the origin.
// Twelve free points lie exactly twice the seeker's chase radius from it.
const std::vector<engine::Vec3> kRing = {{10, 0, 0},  {-10, 0, 0}, {0, 0, 10},  {0, 0, -10}, {6, 0, 8},   {-6, 0, 8},
                                         {6, 0, -8},  {-6, 0, -8}, {8, 0, 6},   {-8, 0, 6},  {8, 0, -6},  {-8, 0, -6}};

class Flight : public AIHiders, public ::testing::WithParamInterface<uint64_t> {
protected:
    // Point 0 first, then the others; `taken` are held by hiders resting elsewhere.
    void RestThenSeekerComes(std::vector<engine::Vec3> others, const std::vector<int>& taken) {
        std::vector<engine::Vec3> points = {{0, 0, 4}};
        points.insert(points.end(), others.begin(), others.end());
        Start(Arena(1, 3, points));
        h = hiders[0];
        t->Place(*h, {0, 0, -15});
        // Only point 0 is free while it chooses its first point.
        for (size_t i = 1; i < points.size(); ++i) SetFree(*t, static_cast<int>(i), false);
        ToMove();
        ASSERT_EQ(h->IndexPoint(), 0);
        for (size_t i = 1; i < points.size(); ++i) SetFree(*t, static_cast<int>(i), true);
        for (int i : taken) SetFree(*t, i, false);
        ToRest(*h);
        t->world().GetRandom().Seed(GetParam());
        t->Place(*seeker, {0, 0, 0});
        t->Step();
        ASSERT_EQ(h->Npcstatus(), NPCStatus::MOVE);
        EXPECT_TRUE(IsFree(*t, 0));  // left behind
    }
    EnemyController* h = nullptr;
};

TEST_P(Flight, NeverPicksAFreePointWithinTwiceTheChaseRadiusOfTheSeeker) {
    std::vector<engine::Vec3> others = kRing;
    others.push_back({3, 0, -9});     // nearer still
    others.push_back({0, 0, -10.5f});  // the only one beyond
    const int beyond = static_cast<int>(others.size());
    RestThenSeekerComes(others, {});
    EXPECT_EQ(h->IndexPoint(), beyond);
    EXPECT_LT(Flat(Destination(*h), PointPos(*t, beyond)), 1e-3f);
}

TEST_P(Flight, WithNoFreePointFarEnoughHeadsNearAFarTakenPointHoldingNone) {
    // 1 is free but near; 2 is taken but near; 3 is taken and far, also from the hider.
    RestThenSeekerComes({{0, 0, -9}, {8, 0, 0}, {-16, 0, 12}}, {2, 3});
    EXPECT_EQ(h->IndexPoint(), -1);
    EXPECT_LE(Flat(Destination(*h), PointPos(*t, 3)), 6.0f + 1e-3f);
    EXPECT_FALSE(IsFree(*t, 2));
    EXPECT_FALSE(IsFree(*t, 3));
    EXPECT_TRUE(IsFree(*t, 1));
}

INSTANTIATE_TEST_SUITE_P(Seeds, Flight, ::testing::Values(1u, 2u, 3u, 4u));

// ---- rescue ----

// The rescuer stands at the origin on its way to point 0; its caught team-mate
// and the seeker stand where the case puts them. Nobody walks.
struct RescueCase {
    const char* name;
    engine::Vec3 caught;
    engine::Vec3 seeker;
    bool rescues;
};

class Rescue : public AIHiders, public ::testing::WithParamInterface<RescueCase> {};

TEST_P(Rescue, GoesToACaughtTeamMateOnlyWhenNoSeekerStandsNearIt) {
    const RescueCase c = GetParam();
    Start(Arena(2, 0, {{0, 0, -15}}));
    EnemyController& rescuer = *hiders[0];
    EnemyController& caught = *hiders[1];
    t->Place(rescuer, {0, 0, 0});
    t->Place(caught, c.caught);
    ToMove();
    ASSERT_EQ(rescuer.IndexPoint(), 0);
    seeker->KillNPC(&caught);
    t->Place(*seeker, c.seeker);
    t->Step(2);
    if (c.rescues) {
        EXPECT_LT(Flat(Destination(rescuer), Pos(caught)), 1e-3f);
        EXPECT_EQ(rescuer.IndexPoint(), -1);
    } else {
        EXPECT_LT(Flat(Destination(rescuer), PointPos(*t, 0)), 1e-3f);
        EXPECT_EQ(rescuer.IndexPoint(), 0);
    }
    EXPECT_TRUE(IsFree(*t, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Guards, Rescue,
    ::testing::Values(RescueCase{"NobodyNear", {4, 0, 0}, kFarCorner, true},
                      RescueCase{"SeekerNearTheCaught", {4, 0, 0}, {8.5f, 0, 0}, false},
                      RescueCase{"SeekerExactlyAtTheChaseRadiusOfTheCaught", {4, 0, 0}, {9, 0, 0}, true},
                      RescueCase{"CaughtExactlyAtTheNoticeRadius", {6, 0, 0}, kFarCorner, false},
                      // Fleeing comes after the rescue and wins: the only far point again.
                      RescueCase{"SeekerNearTheRescuer", {4, 0, 0}, {-5, 0, 0}, false}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(AIHiders, AFreeHiderWalksToACaughtTeamMateAndFreesItByTouch) {
    Start(Arena(2, 3, {{0, 0, -15}}));
    EnemyController& rescuer = *hiders[0];
    EnemyController& caught = *hiders[1];
    t->Place(rescuer, {0, 0, 0});
    t->Place(caught, {4, 0, 0});
    ToMove();
    seeker->KillNPC(&caught);
    ASSERT_EQ(t->gm().CountNPCIsDie(), 1);
    ASSERT_GT(StepUntil(*t, [&] { return caught.Npcstatus() == NPCStatus::REVIVAL; }, 240), 0);
    EXPECT_EQ(t->gm().CountNPCIsDie(), 0);
}

}  // namespace

// ---- the head start: the drawn seekers wait, and hiders keep out of their reach ----

// A hider west of a waiting seeker, with a point beyond the seeker and one to
// the north: the way to the first runs right past it.
constexpr engine::Vec3 kWaitingSeeker{0, 0, 0};
constexpr engine::Vec3 kHiderStart{-15, 0, 0};
const std::vector<engine::Vec3> kBeyondAndNorth = {{15, 0, 0}, {-15, 0, 15}};

TEST(AIHidersInTheHeadStart, ChooseAPointWhoseWayKeepsOutOfTheWaitingSeekersReach) {
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        MatchWorld t(Arena(1, 3, kBeyondAndNorth));
        t.world().GetRandom().Seed(seed);
        t.StartIn(GameMode::HIDER);
        EnemyController& h = *WithRole(t, NPCMode::HIDER).at(0);
        t.Place(*DrawnSeekers(t).at(0), kWaitingSeeker);
        t.Place(h, kHiderStart);
        t.Step(2);
        ASSERT_EQ(h.Npcstatus(), NPCStatus::MOVE);
        EXPECT_EQ(h.IndexPoint(), 1);
    }
}

TEST_F(AIHiders, InTheHeadStartAHiderWhoseWayRunsPastAWaitingSeekerTakesAnotherPoint) {
    Start(Arena(1, 3, kBeyondAndNorth));
    EnemyController& h = *hiders[0];
    t->Place(*seeker, kWaitingSeeker);
    t->Place(h, kHiderStart);
    SetFree(*t, 1, false);  // as if another hider rested there: only the point beyond is left
    ToMove();
    ASSERT_EQ(h.IndexPoint(), 0);
    SetFree(*t, 1, true);
    // Near the seeker it turns off to the north point instead of walking on past it.
    ASSERT_GT(StepUntil(*t, [&] { return h.IndexPoint() != 0 || Flat(Pos(h), kWaitingSeeker) < 3; }), 0);
    EXPECT_EQ(h.IndexPoint(), 1);
    t->StepSeconds(3);
    EXPECT_GT(Flat(Pos(h), kWaitingSeeker), 5.5f);
}
