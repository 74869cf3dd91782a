// The level's navigation surfaces: built on the first frame, the hiders' one
// kept up to date without end.

#include <gtest/gtest.h>

#include "engine/nav/nav_modifier_volume.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "tests/support/test_world.h"

namespace {

class MapManagerTest : public ::testing::Test {
protected:
    void SetUp() override { t.LoadFixture("map.json"); }
    engine::NavMeshSurface& Surface(const char* name) { return *t.Find(name).GetComponent<engine::NavMeshSurface>(); }
    bool HidersWalk(engine::Vec3 p) {
        engine::Vec3 found;
        return engine::NavigationSystem::Of(t.world())->SamplePosition(p, 0.2f, 0xffff, &found, 0);
    }
    test::TestWorld t;
};

TEST_F(MapManagerTest, BothSurfacesAreBuiltOnTheFirstFrameAndTheFirstUpdateStartsThen) {
    EXPECT_FALSE(Surface("HiderSurface").IsBuilt());
    t.Step();
    EXPECT_TRUE(Surface("HiderSurface").IsBuilt());
    EXPECT_TRUE(Surface("SeekerSurface").IsBuilt());
    EXPECT_EQ(Surface("HiderSurface").CompletedUpdates(), 0);
    t.Step();  // the update started in frame 1 lands at the start of frame 2
    EXPECT_EQ(Surface("HiderSurface").CompletedUpdates(), 1);
    t.Step(5);
    EXPECT_EQ(Surface("HiderSurface").CompletedUpdates(), 6);  // one after the other, without end
    EXPECT_EQ(Surface("SeekerSurface").CompletedUpdates(), 0);  // built once
}

TEST_F(MapManagerTest, ASeekersVolumeShowsAfterAnUpdateStartedOnceItWasEnabled) {
    t.Step(3);
    EXPECT_TRUE(HidersWalk({6, 0, 6}));
    t.Find("Seeker").GetComponent<engine::NavModifierVolume>()->SetEnabled(true);
    t.Step();  // the update in flight started before the volume came on
    EXPECT_TRUE(HidersWalk({6, 0, 6}));
    t.Step();
    EXPECT_FALSE(HidersWalk({6, 0, 6}));
}

TEST_F(MapManagerTest, LoadingAnotherSceneEndsTheLoop) {
    t.Step(3);
    engine::LogCapture logs;
    t.world().LoadScene(0);
    t.Step(4);
    EXPECT_TRUE(Surface("HiderSurface").IsBuilt());
    for (const auto& line : logs.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

}  // namespace
