// The follow camera keeps its start offset from the target.

#include <gtest/gtest.h>

#include "game/characters/camera_manager.h"
#include "tests/support/test_world.h"

namespace {

using engine::Vec3;

// Builds a small scene from text, moves the target by hand and checks where the camera rig ends up
// after a known number of frames. Each test loads the scene and steps once before moving anything,
// so the camera starts from the placement in the scene. That placement puts the rig at (0, 8, -6)
// from the player, and the expected positions follow from this offset.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// A maxLag of 0 means no limit: the smooth test leaves it out and still expects the camera 1 m
// behind at rate 30.
std::string Scene(bool follow, bool smooth, float rate, float maxLag = 0) {
    return std::string(R"({"format": "hideseek-scene", "name": "T", "objects": [
        {"id": "player", "name": "Player", "position": [1, 0, 1]},
        {"id": "other", "name": "Other", "position": [10, 0, 0]},
        {"id": "rig", "name": "Rig", "position": [1, 8, -5], "components": [
            {"type": "Camera"},
            {"type": "CameraManager", "_mainCamera": {"ref": "rig"}, "_targetTranform": {"ref": "player"},
             "_isFollowTarget": )") + (follow ? "true" : "false") + R"(, "_isSmoothes": )" + (smooth ? "true" : "false") +
           R"(, "_smooth": )" + std::to_string(rate) + R"(, "_maxLag": )" + std::to_string(maxLag) + "}]}]}";
}

TEST(CameraManagerTest, WithoutFollowingTheCameraNeverMoves) {
    test::TestWorld t;
    t.LoadText(Scene(false, false, 0));
    t.Step();
    t.Find("Player").GetTransform().SetPosition({5, 0, 5});
    t.Step(10);
    ExpectNear(t.Find("Rig").GetTransform().Position(), {1, 8, -5});
}

TEST(CameraManagerTest, RigidFollowKeepsTheStartOffsetEveryFrame) {
    test::TestWorld t;
    t.LoadText(Scene(true, false, 0));
    t.Step();
    // Stops the test here if there is no manager, since the next line dereferences it.
    ASSERT_TRUE(CameraManager::Instance(t.world()));
    EXPECT_EQ(CameraManager::Instance(t.world())->MainCamera().Get(), t.Find("Rig").GetComponent<engine::Camera>());
    for (int i = 1; i <= 5; ++i) {
        // x and z move in opposite directions, so a swapped axis or a wrong sign would show.
        t.Find("Player").GetTransform().SetPosition({1.0f + i, 0, 1.0f - i});
        t.Step();
        ExpectNear(t.Find("Rig").GetTransform().Position(), Vec3(1.0f + i, 8, -5.0f - i));
    }
}

TEST(CameraManagerTest, SmoothFollowCoversAShareOfTheWayEachFrame) {
    struct Case {
        float rate;
        float shareAfterOneFrame;
    };
    // The share is the rate over 60, capped at 1: 120 would give 2 but must land on the target,
    // not overshoot it.
    for (Case c : {Case{0, 0}, Case{30, 0.5f}, Case{120, 1}}) {  // 30 per second at 60 frames: half a step
        test::TestWorld t;
        t.LoadText(Scene(true, true, c.rate));
        t.Step();
        t.Find("Player").GetTransform().SetPosition({3, 0, 1});
        t.Step();
        EXPECT_NEAR(t.Find("Rig").GetTransform().Position().x, 1 + 2 * c.shareAfterOneFrame, 1e-3f) << c.rate;
    }
}

// A teleport of the player: the smooth camera comes at once to within its lag
// limit of the offset, then eases in as before; walking stays within the limit.
TEST(CameraManagerTest, ASmoothFollowTrailsByNoMoreThanItsLagLimit) {
    test::TestWorld t;
    t.LoadText(Scene(true, true, 6, 2));
    t.Step();
    t.Find("Player").GetTransform().SetPosition({1, 0, 21});
    t.Step();
    const Vec3 desired{1, 8, 15};
    // The rig starts 20 m short. Easing alone would cover 2 m, so the limit has to pull it to z =
    // 13.
    EXPECT_NEAR(engine::Distance(t.Find("Rig").GetTransform().Position(), desired), 2, 1e-3f);
    t.Step();
    EXPECT_NEAR(engine::Distance(t.Find("Rig").GetTransform().Position(), desired), 2 * (1 - 6.0f / 60), 1e-3f);
    // A step shorter than the limit is smoothed as without one.
    t.Find("Player").GetTransform().SetPosition({1, 0, 21.1f});
    // Taken before the step, as the expected move is a tenth of the gap from here: 13.2 towards
    // 15.1 gives 13.39.
    const Vec3 before = t.Find("Rig").GetTransform().Position();
    t.Step();
    EXPECT_NEAR(t.Find("Rig").GetTransform().Position().z, before.z + (15.1f - before.z) * 0.1f, 1e-3f);
}

TEST(CameraManagerTest, ANewTargetDoesNotMakeTheCameraJump) {
    test::TestWorld t;
    t.LoadText(Scene(true, false, 0));
    t.Step();
    CameraManager::Instance(t.world())->TargetTranform(&t.Find("Other").GetTransform());
    t.Step();
    // The offset is taken anew from Other, as (-9, 8, -5). Keeping the player's offset would put
    // the rig at (10, 8, -6).
    ExpectNear(t.Find("Rig").GetTransform().Position(), {1, 8, -5});
    t.Find("Other").GetTransform().SetPosition({11, 0, 0});
    t.Step();
    ExpectNear(t.Find("Rig").GetTransform().Position(), {2, 8, -5});
}

}  // namespace
