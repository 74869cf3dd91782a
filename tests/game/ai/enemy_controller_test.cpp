// The AI character's behaviour loop: a hider's walk, run and rest, a seeker's
// hunt, being caught and freed, the end of the match, and the agent type of
// each role.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/nav/nav_agent.h"
#include "tests/game/ai/enemy_test_support.h"

namespace {

using namespace ai_test;

// ---- a hider's walk, run and rest ----

// One AI hider and one AI seeker that is never released during the test. The
// hider starts at kStart, where only point 0 is more than 10 away; from point 0
// only point 1 is.
constexpr engine::Vec3 kStart{-15, 0, -15};

MatchSetup HiderArena() {
    MatchSetup s;
    s.spawns = {{-15, 0, -15}, kFarCorner};
    s.countSeeker = 1;
    s.headStart = 60;
    s.hideSpeed = 3;
    s.movePoints = {{-15, 0, -3}, {-7, 0, -20}};
    return s;
}

class HiderLoop : public ::testing::Test {
protected:
    void SetUp() override {
        t.StartIn(GameMode::HIDER);
        auto hiders = WithRole(t, NPCMode::HIDER);
        ASSERT_EQ(hiders.size(), 1u);
        h = hiders[0];
        for (EnemyController* s : DrawnSeekers(t)) t.Place(*s, kFarCorner);
        t.Place(*h, kStart);
    }
    void TearDown() override { EXPECT_EQ(FailedSteps(log), 0); }

    // Steps into MOVE; the time it entered it.
    double ToMove() {
        EXPECT_EQ(h->Npcstatus(), NPCStatus::IDLE);  // the role was given at once
        t.Step();
        EXPECT_EQ(h->Npcstatus(), NPCStatus::START);
        t.Step();
        EXPECT_EQ(h->Npcstatus(), NPCStatus::MOVE);
        return Now(t);
    }
    float Walked(double seconds) {
        const engine::Vec3 from = Pos(*h);
        t.StepSeconds(seconds);
        return Flat(from, Pos(*h));
    }

    engine::LogCapture log;
    MatchWorld t{HiderArena()};
    EnemyController* h = nullptr;
};

TEST_F(HiderLoop, StartsOnTheFramesAfterItsRoleThenWalksAndRunsAfterTheRunDelay) {
    const double moveAt = ToMove();
    EXPECT_EQ(h->IndexPoint(), 0);
    EXPECT_LT(Flat(h->Agent()->Destination(), PointPos(t, 0)), 1e-3f);
    EXPECT_TRUE(h->Agent()->Enabled());

    const float walk = 3 * 0.8f;
    EXPECT_FLOAT_EQ(h->Agent()->Speed(), walk);
    EXPECT_FLOAT_EQ(h->MoveSpeedRealTime(), walk);
    EXPECT_TRUE(Anim(*h).GetBool("IsMove"));
    EXPECT_FALSE(Anim(*h).GetBool("IsRun"));
    t.Step(2);  // the path is planned
    EXPECT_NEAR(Walked(1.0), walk * 1.0f, 0.05f);

    t.StepSeconds(moveAt + 1.95 - Now(t));
    EXPECT_FLOAT_EQ(h->Agent()->Speed(), walk);
    EXPECT_FALSE(Anim(*h).GetBool("IsRun"));

    t.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(h->Agent()->Speed(), 3.0f);
    EXPECT_TRUE(Anim(*h).GetBool("IsRun"));
    EXPECT_TRUE(Anim(*h).GetBool("IsMove"));
    EXPECT_EQ(h->Npcstatus(), NPCStatus::MOVE);
    EXPECT_NEAR(Walked(1.0), 3.0f, 0.05f);
}

TEST_F(HiderLoop, ASpeedChangeWhileWalkingReachesTheAgentOnlyAtTheRunStep) {
    const double moveAt = ToMove();
    t.Step(10);
    h->MoveSpeed(5);
    t.StepSeconds(moveAt + 1.95 - Now(t));
    EXPECT_FLOAT_EQ(h->Agent()->Speed(), 3 * 0.8f);
    t.StepSeconds(0.1);
    EXPECT_FLOAT_EQ(h->Agent()->Speed(), 5.0f);
}

TEST_F(HiderLoop, RestsAtItsPointHoldingItThenFreesItAndMovesOn) {
    ToMove();
    ASSERT_GT(StepUntil(t, [&] { return h->Npcstatus() != NPCStatus::MOVE; }), 0);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::LOOKING);
    EXPECT_LT(h->Agent()->RemainingDistance(), 1.0f);
    EXPECT_FALSE(IsFree(t, 0));
    EXPECT_TRUE(IsFree(t, 1));
    EXPECT_EQ(h->IndexPoint(), 0);
    EXPECT_FALSE(Anim(*h).GetBool("IsMove"));
    EXPECT_FALSE(Anim(*h).GetBool("IsRun"));

    const double restFrom = Now(t);
    t.StepSeconds(1.95);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::LOOKING);
    EXPECT_FALSE(IsFree(t, 0));

    ASSERT_GT(StepUntil(t, [&] { return h->Npcstatus() != NPCStatus::LOOKING; }, 10), 0);
    EXPECT_NEAR(Now(t) - restFrom, 2.0, 3.0 / 60);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::MOVE);
    EXPECT_TRUE(IsFree(t, 0));
    EXPECT_EQ(h->IndexPoint(), 1);
    EXPECT_LT(Flat(h->Agent()->Destination(), PointPos(t, 1)), 1e-3f);
    // Off again at a walk.
    EXPECT_FLOAT_EQ(h->Agent()->Speed(), 3 * 0.8f);
    EXPECT_FALSE(Anim(*h).GetBool("IsRun"));
    EXPECT_TRUE(Anim(*h).GetBool("IsMove"));
}

TEST_F(HiderLoop, ArrivingBeforeTheRunDelayCancelsTheRunAndTheNextWalkStartsSlow) {
    ToMove();
    t.Step();
    t.Place(*h, PointPos(t, 0) + engine::Vec3(0, 0, -0.5f));  // nearly there already
    ASSERT_GT(StepUntil(t, [&] { return h->Npcstatus() == NPCStatus::LOOKING; }, 10), 0);
    // Through the whole rest, which lasts past the moment the walk it ended would
    // have turned into a run.
    while (h->Npcstatus() == NPCStatus::LOOKING) {
        ASSERT_FALSE(Anim(*h).GetBool("IsRun")) << "at " << Now(t);
        ASSERT_FLOAT_EQ(h->Agent()->Speed(), 3 * 0.8f) << "at " << Now(t);
        t.Step();
    }
    EXPECT_EQ(h->Npcstatus(), NPCStatus::MOVE);
    EXPECT_FALSE(Anim(*h).GetBool("IsRun"));
    EXPECT_FLOAT_EQ(h->Agent()->Speed(), 3 * 0.8f);
}

// ---- being caught, freed, and the end of the match, while the player seeks ----

// Every AI character hides; the player is the only seeker and is left where he stands.
MatchSetup PlayerSeeksArena() {
    MatchSetup s;
    s.spawns = {{-15, 0, -15}, {15, 0, -15}};
    s.countSeeker = 1;
    s.headStart = 60;
    s.hideSpeed = 3;
    s.movePoints = {{-15, 0, 5}, {15, 0, 5}};
    s.player = {0, 0.05f, 18};
    return s;
}

class PlayerSeeks : public ::testing::Test {
protected:
    void SetUp() override {
        t.StartIn(GameMode::SEEKER);
        auto hiders = WithRole(t, NPCMode::HIDER);
        ASSERT_EQ(hiders.size(), 2u);
        h = hiders[0];
        other = hiders[1];
        t.Step(2);
        ASSERT_EQ(h->Npcstatus(), NPCStatus::MOVE);
        startedAt = Now(t) - 1.0 / 60;  // START was the frame before
    }
    void TearDown() override { EXPECT_EQ(FailedSteps(log), 0); }
    NPCController& seeker() { return t.player(); }

    engine::LogCapture log;
    MatchWorld t{PlayerSeeksArena()};
    EnemyController* h = nullptr;
    EnemyController* other = nullptr;
    double startedAt = 0;
};

TEST_F(PlayerSeeks, AIHidersShowSmokeAndLoseTheirBodyAfterTheDelay) {
    EXPECT_TRUE(Shows(*h, "Smoke"));
    t.StepSeconds(startedAt + 2.95 - Now(t));
    EXPECT_TRUE(BodyShown(*h));
    t.StepSeconds(0.1);
    EXPECT_FALSE(BodyShown(*h));
    EXPECT_TRUE(Shows(*h, "Smoke"));
}

struct CatchCase {
    const char* name;
    double caughtAfterStart;
};

class Caught : public PlayerSeeks, public ::testing::WithParamInterface<CatchCase> {};

TEST_P(Caught, StopsShowsItselfWithItsMarkerAndPlaysDeath) {
    t.StepSeconds(startedAt + GetParam().caughtAfterStart - Now(t));
    const int index = h->IndexPoint();
    ASSERT_GE(index, 0);
    seeker().KillNPC(h);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::DIE);
    engine::NavAgent& agent = *h->Agent();
    EXPECT_TRUE(agent.IsStopped());
    EXPECT_FALSE(agent.Enabled());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(BodyShown(*h));
    EXPECT_FALSE(Shows(*h, "Smoke"));
    EXPECT_TRUE(Shows(*h, "CaughtMarker"));
    EXPECT_EQ(Anim(*h).CurrentState(), "Death");
    EXPECT_FALSE(Anim(*h).GetBool("IsMove"));
    EXPECT_FALSE(Anim(*h).GetBool("IsRun"));
    EXPECT_EQ(h->IndexPoint(), -1);
    EXPECT_TRUE(IsFree(t, index));

    // Stays put and shown, past the moment its body would have been hidden.
    const engine::Vec3 at = Pos(*h);
    t.StepSeconds(4);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::DIE);
    EXPECT_LT(glm::length(Pos(*h) - at), 1e-4f);
    EXPECT_TRUE(BodyShown(*h));
    EXPECT_TRUE(Shows(*h, "CaughtMarker"));
    EXPECT_FALSE(Shows(*h, "Smoke"));
}

INSTANTIATE_TEST_SUITE_P(Hiders, Caught,
                         ::testing::Values(CatchCase{"BeforeItsBodyIsHidden", 1.0},
                                           CatchCase{"AfterItsBodyIsHidden", 3.5}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(PlayerSeeks, AHiderCaughtAgainWhileGettingUpStaysCaught) {
    t.StepSeconds(3.5);
    seeker().KillNPC(h);
    other->HelpNPCDie(h);
    ASSERT_EQ(h->Npcstatus(), NPCStatus::REVIVAL);
    // The match ends while it gets up, and a seeker that plays on catches it.
    h->UpdateStatus(NPCStatus::WIN);
    seeker().KillNPC(h);
    ASSERT_EQ(h->Npcstatus(), NPCStatus::DIE);
    const int caught = GameManager::Instance(t.world())->CountNPCIsDie();

    t.StepSeconds(1.5);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::DIE);
    EXPECT_EQ(GameManager::Instance(t.world())->CountNPCIsDie(), caught);
    EXPECT_FALSE(Shows(*h, "RevivalEffect"));
    EXPECT_FALSE(h->Agent()->Enabled());
}

TEST_F(PlayerSeeks, AFreedHiderRevivesForASecondThenStartsAgainBehindItsSmoke) {
    t.StepSeconds(3.5);
    seeker().KillNPC(h);
    ASSERT_EQ(h->Npcstatus(), NPCStatus::DIE);
    log.Clear();
    other->HelpNPCDie(h);

    EXPECT_EQ(h->Npcstatus(), NPCStatus::REVIVAL);
    EXPECT_EQ(log.Count("@@"), 2);
    EXPECT_TRUE(Shows(*h, "RevivalEffect"));
    EXPECT_FALSE(Shows(*h, "CaughtMarker"));
    EXPECT_EQ(Anim(*h).CurrentState(), "Revival");
    EXPECT_TRUE(h->Agent()->Enabled());

    const double freedAt = Now(t);
    t.StepSeconds(0.95);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::REVIVAL);
    EXPECT_TRUE(Shows(*h, "RevivalEffect"));
    ASSERT_GT(StepUntil(t, [&] { return h->Npcstatus() != NPCStatus::REVIVAL; }, 10), 0);
    EXPECT_NEAR(Now(t) - freedAt, 1.0, 1.5 / 60);
    EXPECT_EQ(h->Npcstatus(), NPCStatus::IDLE);
    EXPECT_FALSE(Shows(*h, "RevivalEffect"));
    EXPECT_EQ(log.Count("@@"), 2);

    t.Step();
    EXPECT_EQ(h->Npcstatus(), NPCStatus::START);
    EXPECT_TRUE(Shows(*h, "Smoke"));
    EXPECT_TRUE(BodyShown(*h));  // shown while it was caught, until the delay is over
    const double restartedAt = Now(t);
    t.Step();
    EXPECT_EQ(h->Npcstatus(), NPCStatus::MOVE);
    t.StepSeconds(restartedAt + 2.95 - Now(t));
    EXPECT_TRUE(BodyShown(*h));
    t.StepSeconds(0.1);
    EXPECT_FALSE(BodyShown(*h));
}

struct EndCase {
    const char* name;
    GameMode winner;
    NPCStatus status;
    const char* state;
};

class MatchEnd : public PlayerSeeks, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchEnd, StopsTheHiderWhereItIsShowsItsBodyAndPlaysItsState) {
    const EndCase c = GetParam();
    t.StepSeconds(3.5);  // walking, body hidden
    ASSERT_FALSE(BodyShown(*h));
    ASSERT_EQ(h->Npcstatus(), NPCStatus::MOVE);
    t.gm().TeamWin(c.winner);
    t.gm().GameStatus(GameState::ENDGAME);
    t.Step();
    ASSERT_EQ(h->Npcstatus(), c.status);
    engine::NavAgent& agent = *h->Agent();
    EXPECT_TRUE(agent.IsStopped());
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(BodyShown(*h));
    EXPECT_EQ(Anim(*h).CurrentState(), c.state);
    EXPECT_FALSE(Anim(*h).GetBool("IsMove"));
    EXPECT_FALSE(Anim(*h).GetBool("IsRun"));

    // Nothing more happens to it, even with the seeker right beside it.
    const engine::Vec3 at = Pos(*h);
    const engine::Vec3 destination = agent.Destination();
    t.Place(seeker(), at + engine::Vec3(2, 0.05f, 0));
    t.StepSeconds(3);
    EXPECT_EQ(h->Npcstatus(), c.status);
    EXPECT_LT(glm::length(Pos(*h) - at), 1e-4f);
    EXPECT_EQ(agent.Destination(), destination);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(Anim(*h).CurrentState(), c.state);
}

INSTANTIATE_TEST_SUITE_P(Hiders, MatchEnd,
                         ::testing::Values(EndCase{"HidersWin", GameMode::HIDER, NPCStatus::WIN, "Win"},
                                           EndCase{"SeekersWin", GameMode::SEEKER, NPCStatus::LOSE, "Idle"}),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- what START shows, by the player's mode and the character's role ----

struct StartLookCase {
    const char* name;
    GameMode playerMode;
    NPCMode role;
    bool smoke;  // smoke on, and the body hidden after the delay
};

class StartLook : public ::testing::TestWithParam<StartLookCase> {};

TEST_P(StartLook, SmokeAndAHiddenBodyOnlyForAIHidersWhileThePlayerSeeks) {
    const StartLookCase c = GetParam();
    MatchSetup s;
    s.spawns = {{-15, 0, -15}, {15, 0, -15}, {15, 0, 15}};
    s.countSeeker = 2;
    s.headStart = 1;
    s.hideSpeed = 0;
    s.seekSpeed = 0;
    MatchWorld t(s);
    t.StartIn(c.playerMode);
    auto candidates = c.role == NPCMode::HIDER ? WithRole(t, NPCMode::HIDER) : DrawnSeekers(t);
    ASSERT_FALSE(candidates.empty());
    EnemyController& ai = *candidates[0];
    // The opposite of what START should leave.
    ai.ShowNPCBody(false);
    ai.ShowSmokeEffect(!c.smoke);
    ASSERT_GT(StepUntil(t, [&] { return ai.Npcstatus() == NPCStatus::START; }, 200), 0);
    const double startedAt = Now(t);
    EXPECT_EQ(ai.NpcMode(), c.role);
    EXPECT_EQ(Shows(ai, "Smoke"), c.smoke);
    EXPECT_EQ(BodyShown(ai), !c.smoke);
    if (c.smoke) ai.ShowNPCBody(true);  // shown until the delay is over
    t.StepSeconds(startedAt + 2.95 - Now(t));
    EXPECT_TRUE(BodyShown(ai));
    t.StepSeconds(0.1);
    EXPECT_EQ(BodyShown(ai), !c.smoke);
    EXPECT_EQ(Shows(ai, "Smoke"), c.smoke);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartLook,
    ::testing::Values(StartLookCase{"PlayerSeeksAIHider", GameMode::SEEKER, NPCMode::HIDER, true},
                      StartLookCase{"PlayerSeeksAISeeker", GameMode::SEEKER, NPCMode::SEEKER, false},
                      StartLookCase{"PlayerHidesAIHider", GameMode::HIDER, NPCMode::HIDER, false},
                      StartLookCase{"PlayerHidesAISeeker", GameMode::HIDER, NPCMode::SEEKER, false}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- a seeker's hunt ----

// One AI seeker, released after one second, and two AI hiders. Nobody moves but
// the seeker, and it only when the test gives it a speed.
MatchSetup SeekerArena(float seekSpeed) {
    MatchSetup s;
    s.spawns = {{-15, 0, -15}, {15, 0, -15}, {15, 0, 15}};
    s.countSeeker = 1;
    s.headStart = 1;
    s.hideSpeed = 0;
    s.seekSpeed = seekSpeed;
    s.player = {19, 0.05f, -19};
    // 0 and 1 are for the seeker to find taken; 2 is where the hiders are sent.
    s.movePoints = {{0, 0, 8}, {0, 0, -12}, {-18, 0, -18}};
    return s;
}

class SeekerHunt : public ::testing::Test {
protected:
    explicit SeekerHunt(float seekSpeed = 0) : t(SeekerArena(seekSpeed)) {}
    void SetUp() override {
        t.StartIn(GameMode::HIDER);
        auto drawn = DrawnSeekers(t);
        ASSERT_EQ(drawn.size(), 1u);
        s = drawn[0];
        hiders = WithRole(t, NPCMode::HIDER);
        ASSERT_EQ(hiders.size(), 2u);
        t.Place(*s, {0, 0, 0});
        t.Place(*hiders[0], {-19, 0, 19});
        t.Place(*hiders[1], {-19, 0, 15});
    }
    void TearDown() override { EXPECT_EQ(FailedSteps(log), 0); }
    // The head start runs out; the seeker gets its role and its first destination.
    void Release() {
        ASSERT_GT(StepUntil(t, [&] { return s->Npcstatus() == NPCStatus::MOVE; }, 200), 0);
    }

    engine::LogCapture log;
    MatchWorld t;
    EnemyController* s = nullptr;
    std::vector<EnemyController*> hiders;
};

struct ChaseCase {
    const char* name;
    float hiderDistance;
    bool hiderCaught;
    bool chases;
};

class SeekerChase : public SeekerHunt, public ::testing::WithParamInterface<ChaseCase> {};

TEST_P(SeekerChase, ChasesOnlyAFreeHiderStrictlyWithinItsChaseRadius) {
    const ChaseCase c = GetParam();
    SetFree(t, 1, false);  // somewhere to go when there is nobody to chase
    Release();
    ASSERT_LT(Flat(s->Agent()->Destination(), PointPos(t, 1)), 1e-3f);
    EnemyController& h = *hiders[0];
    t.Place(h, Pos(*s) + engine::Vec3(c.hiderDistance, 0, 0));
    if (c.hiderCaught) t.player().KillNPC(&h);
    t.Step(2);
    const engine::Vec3 to = s->Agent()->Destination();
    if (c.chases)
        EXPECT_LT(Flat(to, Pos(h)), 1e-3f);
    else
        EXPECT_LT(Flat(to, PointPos(t, 1)), 1e-3f);
    EXPECT_EQ(log.Count("........"), 0);
}

INSTANTIATE_TEST_SUITE_P(Distances, SeekerChase,
                         ::testing::Values(ChaseCase{"JustInside", 4.99f, false, true},
                                           ChaseCase{"ExactlyAtTheRadius", 5.0f, false, false},
                                           ChaseCase{"Outside", 5.5f, false, false},
                                           ChaseCase{"CaughtAlready", 3.0f, true, false}),
                         [](const auto& row) { return std::string(row.param.name); });

enum class Goal { Point0, Point1, Hider0, Hider1 };

struct SeekTargetCase {
    const char* name;
    std::vector<int> takenPoints;
    // Where the two AI hiders stand (the seeker at the origin), and whether the first is caught.
    engine::Vec3 hider0, hider1;
    bool caught0;
    Goal goal;
};

class SeekTarget : public SeekerHunt, public ::testing::WithParamInterface<SeekTargetCase> {};

TEST_P(SeekTarget, HeadsForTheNearestTakenPointElseTheNearestFreeHider) {
    const SeekTargetCase c = GetParam();
    for (int i : c.takenPoints) SetFree(t, i, false);
    t.Place(*hiders[0], c.hider0);
    t.Place(*hiders[1], c.hider1);
    if (c.caught0) t.player().KillNPC(hiders[0]);
    Release();
    const engine::Vec3 to = s->Agent()->Destination();
    const engine::Vec3 want = c.goal == Goal::Point0   ? PointPos(t, 0)
                              : c.goal == Goal::Point1 ? PointPos(t, 1)
                              : c.goal == Goal::Hider0 ? Pos(*hiders[0])
                                                       : Pos(*hiders[1]);
    EXPECT_LT(Flat(to, want), 1e-3f);
    for (size_t i = 0; i < t.gm().AIMovePoints.size(); ++i) {
        const bool taken = std::find(c.takenPoints.begin(), c.takenPoints.end(), static_cast<int>(i)) != c.takenPoints.end();
        EXPECT_EQ(IsFree(t, static_cast<int>(i)), !taken) << "point " << i;
    }
    EXPECT_EQ(s->IndexPoint(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SeekTarget,
    ::testing::Values(
        // A hider walking nearer than any taken point does not matter.
        SeekTargetCase{"NearestTakenPointBeforeANearerHider", {0, 1}, {0, 0, -6}, {-19, 0, 19}, false, Goal::Point0},
        SeekTargetCase{"TheOnlyTakenPoint", {1}, {0, 0, 7}, {-19, 0, 19}, false, Goal::Point1},
        SeekTargetCase{"NoTakenPointTheNearestFreeHider", {}, {0, 0, 7}, {0, 0, -9}, false, Goal::Hider0},
        SeekTargetCase{"TheCaughtHiderDoesNotCount", {}, {0, 0, 7}, {0, 0, -9}, true, Goal::Hider1}),
    [](const auto& row) { return std::string(row.param.name); });

class RunningSeeker : public SeekerHunt {
protected:
    RunningSeeker() : SeekerHunt(4) {}
};

TEST_F(RunningSeeker, RunsAtFullSpeedFromTheStartOnTheSeekersAgentType) {
    Release();
    EXPECT_EQ(s->Agent()->AgentTypeIndex(), 1);
    EXPECT_FLOAT_EQ(s->Agent()->Speed(), 4.0f);
    EXPECT_FLOAT_EQ(s->MoveSpeedRealTime(), 4.0f);
    EXPECT_TRUE(Anim(*s).GetBool("IsMove"));
    EXPECT_TRUE(Anim(*s).GetBool("IsRun"));
    t.StepSeconds(2.5);  // past a hider's run delay: nothing changes
    EXPECT_EQ(s->Npcstatus(), NPCStatus::MOVE);
    EXPECT_FLOAT_EQ(s->Agent()->Speed(), 4.0f);
    EXPECT_TRUE(Anim(*s).GetBool("IsRun"));
    // Nobody catches a seeker.
    t.player().KillNPC(s);
    EXPECT_EQ(s->Npcstatus(), NPCStatus::MOVE);
}

TEST_F(RunningSeeker, WritesItsLineEachTimeItChoosesAgainAndNeverRests) {
    SetFree(t, 0, false);
    SetFree(t, 1, false);
    Release();
    ASSERT_LT(Flat(s->Agent()->Destination(), PointPos(t, 0)), 1e-3f);
    EXPECT_EQ(log.Count("........"), 0);  // the first choice is not written

    ASSERT_GT(StepUntil(t, [&] { return log.Count("........") > 0; }, 300), 0);
    EXPECT_LT(Flat(Pos(*s), PointPos(t, 0)), 1.0f);
    EXPECT_EQ(s->Npcstatus(), NPCStatus::MOVE);
    EXPECT_LT(Flat(s->Agent()->Destination(), PointPos(t, 0)), 1e-3f);  // still the nearest taken point
    // Standing there it chooses again on every frame.
    const int before = log.Count("........");
    t.Step(5);
    EXPECT_EQ(log.Count("........"), before + 5);
    EXPECT_EQ(s->Npcstatus(), NPCStatus::MOVE);

    SetFree(t, 0, true);  // the hider resting there has left
    t.Step();
    const int chosen = log.Count("........");
    EXPECT_LT(Flat(s->Agent()->Destination(), PointPos(t, 1)), 1e-3f);
    t.StepSeconds(2);  // on its way: nothing more to choose
    EXPECT_EQ(log.Count("........"), chosen);
    EXPECT_FALSE(IsFree(t, 1));
    EXPECT_EQ(s->IndexPoint(), -1);
}

// ---- roles and agent types ----

TEST(AIRoles, SeekerAndHiderSetTheAgentTypeAndNoneLeavesIt) {
    MatchWorld t;
    t.ToReady();
    EnemyController& ai = *t.AI().front();
    ASSERT_EQ(ai.Agent()->AgentTypeIndex(), 0);
    struct Step {
        NPCMode mode;
        int agentType;
        NPCStatus status;
    };
    const Step steps[] = {{NPCMode::SEEKER, 1, NPCStatus::IDLE}, {NPCMode::NONE, 1, NPCStatus::NONE},
                          {NPCMode::HIDER, 0, NPCStatus::IDLE},  {NPCMode::NONE, 0, NPCStatus::NONE},
                          {NPCMode::SEEKER, 1, NPCStatus::IDLE}, {NPCMode::HIDER, 0, NPCStatus::IDLE}};
    for (const Step& step : steps) {
        ai.UpdateNPCMode(step.mode);
        EXPECT_EQ(ai.Agent()->AgentTypeIndex(), step.agentType) << engine::EnumText(step.mode);
        EXPECT_EQ(ai.Npcstatus(), step.status) << engine::EnumText(step.mode);
    }
}

}  // namespace
