// Navigation: surfaces built from colliders, agents walking paths, off-mesh
// links, modifier volumes taken in by asynchronous updates, and bad input.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <thread>

#include "engine/core/sequence.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/collider.h"
#include "tests/support/expected_errors.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;
constexpr int kGround = 1, kWall = 2;
constexpr int kHider = 0, kSeeker = 1;
constexpr int kNotWalkable = 1;

class NavigationTest : public ::testing::Test {
protected:
    engine::SceneObject& Box(const std::string& name, Vec3 center, Vec3 size, int layer = kWall) {
        engine::SceneObject& o = t.world().CreateObject(name);
        o.SetLayer(layer);
        o.GetTransform().SetPosition(center);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    void Floor(Vec3 center, Vec3 size) { Box("Floor", center - Vec3(0, 0.25f, 0), {size.x, 0.5f, size.z}, kGround); }
    engine::NavMeshSurface& Surface(int agentType) {
        auto& s = t.world().CreateObject("Surface" + std::to_string(agentType)).AddComponent<engine::NavMeshSurface>();
        s.SetAgentTypeIndex(agentType);
        s.SetCollectLayers({(1u << kGround) | (1u << kWall)});
        s.BuildNavMesh();
        return s;
    }
    engine::NavAgent& Agent(Vec3 at, int agentType = kHider) {
        engine::SceneObject& o = t.world().CreateObject("Agent");
        o.GetTransform().SetPosition(at);
        auto& a = o.AddComponent<engine::NavAgent>();
        a.SetAgentTypeIndex(agentType);
        return a;
    }
    engine::NavigationSystem& nav() { return *engine::NavigationSystem::Of(t.world()); }
    bool Walkable(Vec3 p, int agentType = kHider) {
        Vec3 found;
        return nav().SamplePosition(p, 0.2f, 0xffff, &found, agentType) && glm::length(found - p) < 0.2f;
    }

    test::TestWorld t;
};

TEST_F(NavigationTest, AnAgentWalksRoundAWallAndArrives) {
    Floor({0, 0, 0}, {20, 0, 20});
    Box("Wall", {0, 1, 0}, {12, 2, 1});
    auto& surface = Surface(kHider);
    EXPECT_GT(surface.PolygonCount(), 0);
    auto& agent = Agent({0, 0, -5});
    agent.SetSpeed(4);
    ASSERT_TRUE(agent.SetDestination({0, 0, 5}));
    EXPECT_TRUE(agent.PathPending());
    t.Step();
    EXPECT_FALSE(agent.PathPending());
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Complete);
    EXPECT_GT(agent.RemainingDistance(), 12.0f);  // round the wall, not through it
    float nearestToWall = 1e9f;
    for (int i = 0; i < 600 && agent.RemainingDistance() >= 1.0f; ++i) {
        t.Step();
        const Vec3 p = agent.GetTransform().Position();
        if (std::abs(p.x) < 6) nearestToWall = std::min(nearestToWall, std::abs(p.z));
    }
    EXPECT_LT(agent.RemainingDistance(), 1.0f);
    EXPECT_LT(glm::length(agent.GetTransform().Position() - Vec3(0, 0, 5)), 1.0f);
    EXPECT_GT(nearestToWall, 0.5f + 0.3f);  // it kept its radius off the wall
}

// The way left is measured through every corner still ahead, however many the
// agent has turned: checked against a fresh path from where it stands.
TEST_F(NavigationTest, RemainingDistanceFollowsTheWayLeftRoundCorners) {
    Floor({0, 0, 0}, {24, 0, 24});
    Box("WallA", {-2, 1, -3}, {14, 2, 1});
    Box("WallB", {2, 1, 3}, {14, 2, 1});
    Surface(kHider);
    auto& agent = Agent({-6, 0, -8});
    agent.SetSpeed(4);
    const Vec3 goal{6, 0, 8};
    ASSERT_TRUE(agent.SetDestination(goal));
    int checked = 0;
    for (int i = 0; i < 900 && agent.RemainingDistance() > 0.5f; ++i) {
        t.Step();
        std::vector<Vec3> corners;
        if (!nav().FindPath(agent.GetTransform().Position(), goal, kHider, corners)) continue;
        float length = 0;
        for (size_t k = 1; k < corners.size(); ++k) length += glm::length(corners[k] - corners[k - 1]);
        EXPECT_NEAR(agent.RemainingDistance(), length, 0.15f) << "at step " << i;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_LT(glm::length(agent.GetTransform().Position() - goal), 1.0f);
}

TEST_F(NavigationTest, UnreachableAndFarAwayDestinations) {
    Floor({0, 0, 0}, {10, 0, 10});
    Floor({20, 0, 0}, {4, 0, 4});  // an island nothing walks to
    Surface(kHider);
    auto& agent = Agent({0, 0, 0});
    agent.SetDestination({20, 0, 0});
    t.Step();
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Partial);
    EXPECT_TRUE(std::isfinite(agent.RemainingDistance()));

    agent.SetDestination({0, 0, 500});  // far off every surface
    t.Step();
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Invalid);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_TRUE(std::isinf(agent.RemainingDistance()));
}

TEST_F(NavigationTest, AnAgentStopsAtAnOffMeshLinkUntilTheLinkIsCompleted) {
    Floor({0, 0, 0}, {6, 0, 6});
    Floor({12, 0, 0}, {6, 0, 6});  // across a gap
    engine::SceneObject& from = t.world().CreateObject("JumpFrom");
    from.GetTransform().SetPosition({2.5f, 0, 0});
    engine::SceneObject& to = t.world().CreateObject("JumpTo");
    to.GetTransform().SetPosition({9.5f, 0, 0});
    auto& link = t.world().CreateObject("Link").AddComponent<engine::NavLink>();
    link.SetEnds(&from.GetTransform(), &to.GetTransform());
    Surface(kHider);

    auto& agent = Agent({-2, 0, 0});
    agent.SetDestination({13, 0, 0});
    t.Step();
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Complete);
    for (int i = 0; i < 300 && !agent.IsOnOffMeshLink(); ++i) t.Step();
    ASSERT_TRUE(agent.IsOnOffMeshLink());
    EXPECT_NEAR(agent.CurrentLinkEnd().x, 9.5f, 0.3f);
    const Vec3 waiting = agent.GetTransform().Position();
    EXPECT_NEAR(waiting.x, 2.5f, 0.3f);
    t.Step(30);
    EXPECT_EQ(agent.GetTransform().Position(), waiting);  // it does not cross by itself
    EXPECT_GT(agent.RemainingDistance(), 7.0f);

    agent.CompleteOffMeshLink();
    EXPECT_FALSE(agent.IsOnOffMeshLink());
    EXPECT_NEAR(agent.GetTransform().Position().x, 9.5f, 0.3f);
    for (int i = 0; i < 300 && agent.RemainingDistance() >= 0.5f; ++i) t.Step();
    EXPECT_NEAR(agent.GetTransform().Position().x, 13, 0.5f);
}

// A destination given while crossing a link is planned from its far end: the
// polygons the agent stepped onto the link from may be gone by then.
TEST_F(NavigationTest, ADestinationGivenOnALinkIsPlannedFromItsFarEndThoughTheNearSideWasRebuilt) {
    Floor({0, 0, 0}, {6, 0, 6});
    Floor({12, 0, 0}, {6, 0, 6});
    engine::SceneObject& from = t.world().CreateObject("JumpFrom");
    from.GetTransform().SetPosition({2.5f, 0, 0});
    engine::SceneObject& to = t.world().CreateObject("JumpTo");
    to.GetTransform().SetPosition({9.5f, 0, 0});
    t.world().CreateObject("Link").AddComponent<engine::NavLink>().SetEnds(&from.GetTransform(), &to.GetTransform());
    auto& surface = Surface(kHider);
    auto& agent = Agent({-2, 0, 0});
    agent.SetDestination({13, 0, 0});
    for (int i = 0; i < 300 && !agent.IsOnOffMeshLink(); ++i) t.Step();
    ASSERT_TRUE(agent.IsOnOffMeshLink());

    engine::LogCapture logs;
    engine::SceneObject& block = t.world().CreateObject("Block");
    auto& volume = block.AddComponent<engine::NavModifierVolume>();
    volume.SetArea(kNotWalkable);
    volume.SetSize({1, 2, 1});
    block.GetTransform().SetPosition({-2, 0, -2});  // on the near floor's tile, away from the way
    surface.UpdateNavMesh();
    t.Step(3);  // the update has landed
    agent.SetDestination({12, 0, 2});
    t.Step(3);
    EXPECT_TRUE(agent.PathPending());
    EXPECT_EQ(agent.RemainingDistance(), std::numeric_limits<float>::infinity());

    agent.CompleteOffMeshLink();
    t.Step();
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Complete);
    for (int i = 0; i < 300 && agent.RemainingDistance() >= 0.3f; ++i) t.Step();
    EXPECT_LT(glm::length(agent.GetTransform().Position() - Vec3(12, 0, 2)), 0.5f);
    for (const auto& line : logs.Lines()) EXPECT_EQ(line.level, engine::LogLevel::Info) << line.text;
}

TEST_F(NavigationTest, LinksFarApartAndOneWayAreFollowed) {
    // Three islands many tiles apart: a teleport from A to B, and one from B to C.
    Floor({0, 0, 0}, {6, 0, 6});
    Floor({40, 0, 0}, {6, 0, 6});
    Floor({40, 0, 40}, {6, 0, 6});
    auto link = [&](Vec3 a, Vec3 b) {
        engine::SceneObject& from = t.world().CreateObject("From");
        from.GetTransform().SetPosition(a);
        engine::SceneObject& to = t.world().CreateObject("To");
        to.GetTransform().SetPosition(b);
        auto& l = t.world().CreateObject("Teleport").AddComponent<engine::NavLink>();
        l.SetEnds(&from.GetTransform(), &to.GetTransform());
        l.SetBidirectional(false);
    };
    link({2, 0, 0}, {38, 0, 0});
    link({40, 0, 2}, {40, 0, 38});
    Surface(kHider);

    // The way as a query sees it: FindPath knows no links, FindRoute crosses both.
    std::vector<Vec3> corners;
    EXPECT_FALSE(nav().FindPath({-2, 0, 0}, {41, 0, 41}, kHider, corners));
    ASSERT_TRUE(nav().FindRoute({-2, 0, 0}, {41, 0, 41}, kHider, corners));
    auto passes = [&](Vec3 p) {
        return std::any_of(corners.begin(), corners.end(), [&](Vec3 c) { return glm::length(c - p) < 0.5f; });
    };
    EXPECT_TRUE(passes({2, 0, 0}) && passes({38, 0, 0}) && passes({40, 0, 2}) && passes({40, 0, 38}));
    EXPECT_LT(glm::length(corners.back() - Vec3(41, 0, 41)), 0.5f);
    EXPECT_FALSE(nav().FindRoute({41, 0, 41}, {0, 0, 0}, kHider, corners));  // one way only
    EXPECT_FALSE(corners.empty());  // as far as it walks

    auto& agent = Agent({-2, 0, 0});
    agent.SetDestination({41, 0, 41});
    t.Step();
    ASSERT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Complete);
    EXPECT_GT(agent.RemainingDistance(), 36.0f + 36.0f);  // both links are part of the way
    for (int hop = 0; hop < 2; ++hop) {
        for (int i = 0; i < 300 && !agent.IsOnOffMeshLink(); ++i) t.Step();
        ASSERT_TRUE(agent.IsOnOffMeshLink()) << hop;
        agent.CompleteOffMeshLink();
        t.Step();
    }
    for (int i = 0; i < 300 && agent.RemainingDistance() >= 0.5f; ++i) t.Step();
    EXPECT_LT(glm::length(agent.GetTransform().Position() - Vec3(41, 0, 41)), 0.6f);

    // One way only: there is no way back.
    agent.SetDestination({0, 0, 0});
    t.Step();
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Partial);
}

// A way that stops short of a destination cut off by a volume is planned again
// when the volume leaves, and then arrives.
TEST_F(NavigationTest, AWayShortOfItsDestinationBecomesWholeWhenTheCutIsGone) {
    Floor({0, 0, 0}, {30, 0, 30});
    auto& surface = Surface(kHider);
    engine::SceneObject& blocker = t.world().CreateObject("Blocker");
    auto& volume = blocker.AddComponent<engine::NavModifierVolume>();
    volume.SetArea(kNotWalkable);
    volume.SetSize({40, 2, 1});
    blocker.GetTransform().SetPosition({0, 0, 0});  // across the whole floor
    surface.UpdateNavMesh();
    t.Step();
    auto& agent = Agent({-8, 0, -8});
    agent.SetSpeed(4);
    ASSERT_TRUE(agent.SetDestination({8, 0, 8}));
    t.Step(2);
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Partial);

    blocker.GetTransform().SetPosition({0, 50, 0});  // up and away
    surface.UpdateNavMesh();
    t.Step(3);
    EXPECT_EQ(agent.GetPathStatus(), engine::NavAgent::PathStatus::Complete);
    t.Step(400);
    EXPECT_LT(glm::length(agent.GetTransform().Position() - Vec3(8, 0, 8)), 0.3f);
}

// A walking agent keeps its way while only tiles elsewhere change, but goes
// round what an update puts across its way ahead (a wall of seekers' volumes).
TEST_F(NavigationTest, AnAgentGoesRoundAVolumeThatLandsOnItsWayAhead) {
    Floor({0, 0, 0}, {30, 0, 30});
    auto& surface = Surface(kHider);
    auto& agent = Agent({0, 0, -10});
    agent.SetSpeed(4);
    const Vec3 goal{0, 0, 10};
    ASSERT_TRUE(agent.SetDestination(goal));
    t.Step(10);
    engine::SceneObject& bar = t.world().CreateObject("Bar");
    auto& volume = bar.AddComponent<engine::NavModifierVolume>();
    volume.SetArea(kNotWalkable);
    volume.SetSize({8, 2, 1});
    bar.GetTransform().SetPosition({-2, 0, 5});  // across the way in tiles ahead, from x = -6 to 2
    surface.UpdateNavMesh();
    t.Step();
    bool crossed = false;
    for (int i = 0; i < 900 && agent.RemainingDistance() > 0.5f; ++i) {
        t.Step();
        const Vec3 p = agent.GetTransform().Position();
        if (std::abs(p.z - 5) < 0.4f && std::abs(p.x + 2) < 3.6f) crossed = true;  // round an end, not through
    }
    EXPECT_FALSE(crossed);
    EXPECT_LT(glm::length(agent.GetTransform().Position() - goal), 1.0f);
}

TEST_F(NavigationTest, AModifierVolumeShowsOnceAnUpdateStartedAfterItMovedHasCompleted) {
    Floor({0, 0, 0}, {30, 0, 30});
    auto& surface = Surface(kHider);
    engine::SceneObject& seeker = t.world().CreateObject("Seeker");
    auto& volume = seeker.AddComponent<engine::NavModifierVolume>();
    volume.SetArea(kNotWalkable);
    volume.SetSize({2, 2, 2});
    volume.SetAffectedAgents({kHider});
    seeker.GetTransform().SetPosition({-8, 0, 0});
    EXPECT_TRUE(Walkable({8, 0, 0}));

    // An update started before the move does not show it...
    engine::AsyncOperation early = surface.UpdateNavMesh();
    seeker.GetTransform().SetPosition({8, 0, 0});
    t.Step();
    EXPECT_TRUE(early.IsDone());
    EXPECT_TRUE(Walkable({8, 0, 0}));
    EXPECT_FALSE(Walkable({-8, 0, 0}));  // where the volume was when it started

    // ...one started after it does, once it has completed, and not before.
    engine::AsyncOperation late = surface.UpdateNavMesh();
    EXPECT_FALSE(late.IsDone());
    EXPECT_TRUE(Walkable({8, 0, 0}));
    t.Step();
    EXPECT_TRUE(late.IsDone());
    EXPECT_FALSE(Walkable({8, 0, 0}));
    EXPECT_TRUE(Walkable({-8, 0, 0}));
    EXPECT_TRUE(Walkable({8, 0, 0}, kSeeker) || !nav().SurfaceFor(kSeeker));  // seekers' surfaces are not touched
}

// Looks at one spot of the hiders' surface in its tick, and in a sequence that
// waits for an update, noting the frame of each look.
struct SpotWatcher : engine::Component {
    std::function<bool()> walkable;
    std::vector<std::pair<uint64_t, bool>> ticks, resumed;
    void OnTick() override { ticks.emplace_back(GetWorld().GetTime().frame, walkable()); }
    engine::Sequence Await(engine::AsyncOperation operation) {
        co_await operation;
        resumed.emplace_back(GetWorld().GetTime().frame, walkable());
    }
};

TEST_F(NavigationTest, AnUpdateIsTakenInDuringTheNextFrameBeforeTheSequencesResumeAndNoFrameWaitsForIt) {
    Floor({0, 0, 0}, {30, 0, 30});
    auto& surface = Surface(kHider);
    auto& watcher = t.world().CreateObject("Watcher").AddComponent<SpotWatcher>();
    watcher.walkable = [&] { return Walkable({8, 0, 0}); };
    t.Step();  // the watcher's first frame
    engine::SceneObject& seeker = t.world().CreateObject("Seeker");
    auto& volume = seeker.AddComponent<engine::NavModifierVolume>();
    volume.SetSize({2, 2, 2});
    volume.SetAffectedAgents({kHider});
    seeker.GetTransform().SetPosition({8, 0, 0});

    const uint64_t started = t.world().GetTime().frame;
    watcher.StartSequence(watcher.Await(surface.UpdateNavMesh()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the worker is long done
    watcher.ticks.clear();
    t.Step();
    t.Step();
    // The next frame's ticks still plan on the old surface; its sequences see the new one.
    ASSERT_EQ(watcher.ticks.size(), 2u);
    EXPECT_EQ(watcher.ticks[0], std::make_pair(started + 1, true));
    EXPECT_EQ(watcher.ticks[1], std::make_pair(started + 2, false));
    ASSERT_EQ(watcher.resumed.size(), 1u);
    EXPECT_EQ(watcher.resumed[0], std::make_pair(started + 1, false));
    EXPECT_EQ(t.world().Queue().Waits(engine::kNavigationSource).frames, 0u);
}

// Updates rebuild only the tiles a volume reaches into, yet the surface they
// leave is the one a full build gives, also with the volume astride tile edges.
TEST_F(NavigationTest, UpdatedTilesGiveTheSurfaceAFullBuildGives) {
    Floor({0, 0, 0}, {40, 0, 40});
    auto& surface = Surface(kHider);
    engine::SceneObject& seeker = t.world().CreateObject("Seeker");
    auto& volume = seeker.AddComponent<engine::NavModifierVolume>();
    volume.SetSize({1.6f, 2, 1.6f});
    volume.SetAffectedAgents({kHider});
    auto samples = [&] {
        std::vector<bool> walkable;
        for (float z = -19; z <= 19; z += 0.3f)
            for (float x = -19; x <= 19; x += 0.3f) walkable.push_back(Walkable({x, 0, z}));
        return walkable;
    };
    // Tiles are 8 m: -12 is a tile edge from the floor's corner at -20.
    for (const Vec3 at : {Vec3(-12, 0, 3), Vec3(-11.5f, 0, -12.2f), Vec3(5, 0, 5), Vec3(-4.1f, 0, 3.9f)}) {
        seeker.GetTransform().SetPosition(at);
        surface.UpdateNavMesh();
        t.Step();
        EXPECT_LE(surface.LastUpdateTiles(), 8);
        const std::vector<bool> updated = samples();
        const int polygons = surface.PolygonCount();
        engine::ForgetBuiltSurfaces(t.world());
        surface.BuildNavMesh();
        EXPECT_EQ(surface.PolygonCount(), polygons) << at.x << ", " << at.z;
        EXPECT_EQ(samples(), updated) << at.x << ", " << at.z;
    }
}

TEST_F(NavigationTest, UpdatesRebuildOnlyTheTilesThatChanged) {
    Floor({0, 0, 0}, {40, 0, 40});
    auto& surface = Surface(kHider);
    const int all = surface.TileCount();
    EXPECT_GE(all, 25);
    engine::SceneObject& seeker = t.world().CreateObject("Seeker");
    seeker.AddComponent<engine::NavModifierVolume>().SetAffectedAgents({kHider});
    seeker.GetTransform().SetPosition({3, 0, 3});
    surface.UpdateNavMesh();
    t.Step();
    EXPECT_GE(surface.LastUpdateTiles(), 1);
    EXPECT_LE(surface.LastUpdateTiles(), 4);
    surface.UpdateNavMesh();  // nothing moved since
    t.Step();
    EXPECT_EQ(surface.LastUpdateTiles(), 0);
}

TEST_F(NavigationTest, UpdatesTakeInTurnedVolumesAndMovedColliders) {
    Floor({0, 0, 0}, {30, 0, 30});
    engine::SceneObject& crate = Box("Crate", {-8, 0.5f, -8}, {2, 1, 2});
    auto& surface = Surface(kHider);
    EXPECT_FALSE(Walkable({-8, 0, -8}));

    // A long volume along its own x axis, turned a quarter: it now lies along z.
    engine::SceneObject& bar = t.world().CreateObject("Bar");
    auto& volume = bar.AddComponent<engine::NavModifierVolume>();
    volume.SetSize({8, 2, 1});
    bar.GetTransform().SetRotation(engine::QuatFromYaw(90));
    crate.GetTransform().SetPosition({8, 0.5f, -8});  // pushed across the floor
    surface.UpdateNavMesh();
    t.Step();
    EXPECT_FALSE(Walkable({0, 0, 3}));
    EXPECT_TRUE(Walkable({3, 0, 0}));
    EXPECT_TRUE(Walkable({-8, 0, -8}));
    EXPECT_FALSE(Walkable({8, 0, -8}));
}

// Updates keep the shapes they collected; shapes that appear, disappear or
// change layer after the build must still reach the surface.
TEST_F(NavigationTest, UpdatesSeeCollidersThatComeGoOrChangeLayer) {
    Floor({0, 0, 0}, {30, 0, 30});
    engine::SceneObject& post = Box("Post", {-6, 0.5f, 0}, {2, 1, 2});
    auto& surface = Surface(kHider);
    auto update = [&] {
        surface.UpdateNavMesh();
        t.Step();
    };
    EXPECT_FALSE(Walkable({-6, 0, 0}));
    engine::SceneObject& crate = Box("Crate", {6, 0.5f, 0}, {2, 1, 2});
    update();
    EXPECT_FALSE(Walkable({6, 0, 0}));
    crate.SetActive(false);
    update();
    EXPECT_TRUE(Walkable({6, 0, 0}));
    post.SetLayer(7);  // onto a layer the surface does not collect
    update();
    EXPECT_TRUE(Walkable({-6, 0, 0}));
    post.SetLayer(kWall);
    update();
    EXPECT_FALSE(Walkable({-6, 0, 0}));
}

// A surface built again from the same geometry (the level loaded again, in a
// new world) comes back as it was; from changed geometry it is built anew.
TEST_F(NavigationTest, ASurfaceBuiltAgainFromTheSameGeometryIsTheSameAndFromChangedGeometryNew) {
    Floor({0, 0, 0}, {30, 0, 30});
    Box("Wall", {0, 1, 0}, {10, 2, 1});
    auto& first = Surface(kHider);
    const int polygons = first.PolygonCount();

    test::TestWorld again;
    auto box = [&](Vec3 center, Vec3 size, int layer) -> engine::SceneObject& {
        engine::SceneObject& o = again.world().CreateObject("Box");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(center);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    };
    box({0, -0.25f, 0}, {30, 0.5f, 30}, kGround);
    engine::SceneObject& wall = box({0, 1, 0}, {10, 2, 1}, kWall);
    auto& second = again.world().CreateObject("Surface").AddComponent<engine::NavMeshSurface>();
    second.SetAgentTypeIndex(kHider);
    second.SetCollectLayers({(1u << kGround) | (1u << kWall)});
    second.BuildNavMesh();
    EXPECT_EQ(second.PolygonCount(), polygons);
    auto* nav2 = engine::NavigationSystem::Of(again.world());
    Vec3 found;
    EXPECT_FALSE(nav2->SamplePosition({0, 0, 0}, 0.2f, 0xffff, &found, kHider));

    wall.GetTransform().SetPosition({0, 1, 8});
    second.BuildNavMesh();
    EXPECT_TRUE(nav2->SamplePosition({0, 0, 0}, 0.2f, 0xffff, &found, kHider));
    EXPECT_FALSE(nav2->SamplePosition({0, 0, 8}, 0.2f, 0xffff, &found, kHider));
}

TEST_F(NavigationTest, SurfacesOfTheTwoAgentTypesDifferByRadius) {
    Floor({0, 0, 0}, {10, 0, 10});
    // A gap of 1.2 m, on cell edges: wide enough for a hider (radius 0.35, two
    // cells kept off each wall), not for a seeker (0.5, three cells).
    Box("Left", {-2.8f, 1, 0}, {4.4f, 2, 1});
    Box("Right", {2.8f, 1, 0}, {4.4f, 2, 1});
    Surface(kHider);
    Surface(kSeeker);
    EXPECT_TRUE(Walkable({0, 0, 0}, kHider));
    EXPECT_FALSE(Walkable({0, 0, 0}, kSeeker));

    auto& seeker = Agent({0, 0, -3}, kSeeker);
    seeker.SetDestination({0, 0, 3});
    auto& hider = Agent({1, 0, -3}, kHider);
    hider.SetDestination({0, 0, 3});
    t.Step();
    EXPECT_EQ(hider.GetPathStatus(), engine::NavAgent::PathStatus::Complete);
    EXPECT_EQ(seeker.GetPathStatus(), engine::NavAgent::PathStatus::Partial);

    // Switching the agent type moves the agent onto the other surface.
    seeker.SetAgentTypeIndex(kHider);
    seeker.SetDestination({0, 0, 3});
    t.Step();
    EXPECT_EQ(seeker.GetPathStatus(), engine::NavAgent::PathStatus::Complete);
}

TEST_F(NavigationTest, NearestPointQueriesKeepToTheirDistanceAndAreas) {
    Floor({0, 0, 0}, {10, 0, 10});
    Surface(kHider);
    Vec3 p;
    ASSERT_TRUE(nav().SamplePosition({2, 3, 2}, 4, 1, &p, kHider));
    EXPECT_NEAR(p.y, 0, 0.2f);
    EXPECT_FALSE(nav().SamplePosition({2, 3, 2}, 2, 1, &p, kHider));     // 3 m above: too far
    EXPECT_FALSE(nav().SamplePosition({2, 0, 2}, 1, 1u << 2, &p, kHider));  // no polygon of area 2
    EXPECT_FALSE(nav().SamplePosition({50, 0, 50}, 5, 1, &p, kHider));
}

TEST_F(NavigationTest, ASurfaceWithNoGeometryIsEmptyAndSaysSo) {
    engine::LogCapture logs;
    auto& surface = Surface(kHider);
    EXPECT_TRUE(logs.ContainsPart("found no geometry on its layers; it is empty"));
    EXPECT_TRUE(surface.IsBuilt());
    EXPECT_EQ(surface.PolygonCount(), 0);
    auto& agent = Agent({0, 0, 0});
    EXPECT_TRUE(agent.SetDestination({1, 0, 1}));
    t.Step(3);
    EXPECT_FALSE(agent.HasPath());
    surface.UpdateNavMesh();
    t.Step(2);
}

}  // namespace

// What Recast and Detour drop without a word is told, once a surface: floors of
// a tile beyond what a tile holds, and a query whose status says it failed.
TEST_F(NavigationTest, ADroppedFloorAndAFailedQueryAreToldOnceASurface) {
    Floor({0, 0, 0}, {6, 0, 6});
    for (int i = 1; i <= 6; ++i) Floor({0, 2.5f * static_cast<float>(i), 0}, {6, 0, 6});  // six decks one above another
    engine::LogCapture logs;
    const test::ExpectErrors dropped({"navigation surface 'Surface0': tile (0, 0) has more than 4 floors one above another; "
                                      "the higher ones are dropped (told once a surface)"});
    auto& surface = Surface(kHider);
    EXPECT_TRUE(surface.IsBuilt());
    for (int i = 0; i < 2; ++i) {
        t.world().CreateObject("Mover").GetTransform().SetPosition({0, 0, 0});
        surface.UpdateNavMesh();
        t.Step(2);
    }
    std::vector<Vec3> corners;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(nav().FindPath({nan, 0, 0}, {1, 0, 1}, kHider, corners));
    int droppedLines = 0, queryLines = 0;
    for (const auto& line : logs.Lines()) {
        droppedLines += line.text.find("floors one above another") != std::string::npos;
        queryLines += line.level == engine::LogLevel::Warning &&
                      line.text.find("navigation surface 'Surface0': finding the surface near a path's ends failed: "
                                     "failed: invalid parameter") != std::string::npos;
    }
    EXPECT_EQ(droppedLines, 1);
    EXPECT_EQ(queryLines, 1);
}
