// Map items that move: doors swing open while used and shut after, pads pulse
// (faster in use), teleport pads swirl; all of it only while the world is drawn,
// and none of it moving anything the game reads.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/render/look.h"
#include "engine/render/render_system.h"
#include "game/characters/door_swing.h"
#include "game/characters/item.h"
#include "tests/support/test_world.h"

namespace {

using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

constexpr const char* kDoorAndPad = R"({"format": "hideseek-scene", "name": "Items", "objects": [
    {"name": "Door", "position": [2, 1, 0], "components": [
        {"type": "Animator", "parameters": ["IsUsed"], "states": ["Closed"]}, {"type": "DoorSwing"}],
     "children": [{"name": "DoorLeaf", "position": [-0.75, 0, 0],
                   "components": [{"type": "Look", "shape": "Box", "size": [1.5, 2, 0.1], "center": [0.75, 0, 0]}]}]},
    {"name": "Pad", "components": [
        {"type": "Animator", "parameters": ["IsUsed"], "states": ["Idle"]},
        {"type": "PadPulse"},
        {"type": "Look", "shape": "Cylinder", "size": [1.7, 0.08, 1.7], "tint": [0.5, 0.8, 1, 1]}]}]})";

class MapItemLooks : public ::testing::Test {
protected:
    void Load(bool drawn) {
        // Added before the scene is loaded, and followed by one step, so the tests start from
        // objects that have already run a frame.
        if (drawn) t.world().AddSystem<engine::RenderSystem>(t.world());
        t.LoadText(kDoorAndPad);
        t.Step();
    }
    // Degrees the leaf has turned about its hinge, seen from above.
    float LeafAngle() {
        // Turning the unit x axis about y by 100 degrees gives roughly (-0.17, 0, -0.98). Negating
        // z and using atan2 returns 100, where an arcsine would fold angles past 90 back.
        const Vec3 along = t.Find("Door/DoorLeaf").GetTransform().LocalRotation() * engine::kRight;
        return std::atan2(-along.z, along.x) * engine::kRadToDeg;
    }
    // The scene has no Item, so the test sets the animator flag that an item in use would set.
    void Use(const char* item, bool used) { t.Find(item).GetComponent<engine::Animator>()->SetBool("IsUsed", used); }
    float Brightness() { return t.Find("Pad").GetComponent<engine::Look>()->Tint().g; }
    // Brightest moments over the span: one per pulse.
    int Pulses(double seconds) {
        int peaks = 0;
        // Both samples start equal, so the first step can't be counted as a peak.
        float a = Brightness(), b = a;
        // The small allowance keeps rounding in the summed game time from adding one step too
        // many.
        const double end = t.world().GetTime().gameTime + seconds - 1e-9;
        while (t.world().GetTime().gameTime < end) {
            t.Step();
            const float c = Brightness();
            // The middle of three samples is a peak when it rose from the one before and the next
            // is no higher. Strict on one side only, so a flat top counts once: in 0.6, 0.8, 0.8,
            // 0.7 the first 0.8 counts and the second does not.
            if (b > a && b >= c) ++peaks;
            a = b, b = c;
        }
        return peaks;
    }
    test::TestWorld t;
};

TEST_F(MapItemLooks, TheDoorSwingsOpenWhileUsedAndShutAfter) {
    Load(true);
    EXPECT_NEAR(LeafAngle(), 0, 1e-3f);
    Use("Door", true);
    t.StepSeconds(0.2);
    const float halfway = LeafAngle();
    EXPECT_GT(halfway, 10);
    EXPECT_LT(halfway, 90) << "it swings, it does not snap open";
    t.StepSeconds(0.4);
    EXPECT_NEAR(LeafAngle(), 100, 0.5f);
    // The far edge went inwards (-z), about the hinge, which stayed where it was.
    const Transform& leaf = t.Find("Door/DoorLeaf").GetTransform();
    // At 100 degrees the far edge, 1.5 from the hinge, lies at about z = -1.48. A leaf swinging
    // outwards would give a positive z.
    EXPECT_LT(leaf.TransformPoint({1.5f, 0, 0}).z, -1.3f);
    // The hinge in world space is the door's x of 2 less 0.75, at the door's height of 1.
    EXPECT_NEAR(engine::Distance(leaf.Position(), {1.25f, 1, 0}), 0, 1e-4f);
    Use("Door", false);
    t.StepSeconds(0.6);
    EXPECT_NEAR(LeafAngle(), 0, 0.5f);
    EXPECT_FLOAT_EQ(t.Find("Door").GetComponent<DoorSwing>()->Openness(), 0);
}

TEST_F(MapItemLooks, PadsPulseGentlyAndFasterInUse) {
    Load(true);
    const float base = 0.8f;
    const int resting = Pulses(3);
    Use("Pad", true);
    const int used = Pulses(3);
    // Needed for the next check to mean anything, since with no resting pulses three times zero
    // would accept a pad that never pulses.
    EXPECT_GE(resting, 1);
    EXPECT_GE(used, resting * 3);
    // Gently: never brighter than designed, never below two thirds of it, same alpha.
    for (int i = 0; i < 60; ++i) {
        t.Step();
        EXPECT_LE(Brightness(), base + 1e-5f);
        // The floor is 0.8 * 0.66 = 0.528. The pad is still in use here, so the limits are checked
        // at the faster rate.
        EXPECT_GE(Brightness(), base * 0.66f);
        EXPECT_EQ(t.Find("Pad").GetComponent<engine::Look>()->Tint().a, 1);
    }
}

TEST_F(MapItemLooks, NothingMovesInAWorldNobodyDraws) {
    Load(false);
    Use("Door", true);
    Use("Pad", true);
    t.StepSeconds(1);
    // The identity rotation, w first, compared exactly: the leaf must not have turned at all,
    // though its flag has been set for a second.
    EXPECT_EQ(t.Find("Door/DoorLeaf").GetTransform().LocalRotation(), engine::Quat(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(Brightness(), 0.8f);
}

// Repeats the checks on the shipped level, so it also fails if a door or pad there loses its
// component, its look or its child objects.
TEST(MapItemLooksInTheBackyard, TheShedDoorSwingsAndThePadsPulseAndSwirl) {
    test::TestWorld t(test::ShippedContentRoot());
    t.world().AddSystem<engine::RenderSystem>(t.world());
    t.LoadLevel(0);
    t.Step();
    SceneObject& door = t.Find("Items/ShedDoor");
    ASSERT_TRUE(door.GetComponent<DoorSwing>());
    door.GetComponent<engine::Animator>()->SetBool("IsUsed", true);
    t.StepSeconds(1);
    EXPECT_GT(door.GetComponent<DoorSwing>()->Openness(), 0.99f);
    // The absolute value accepts a swing either way; the direction is tested on the small scene
    // above.
    EXPECT_GT(std::abs(engine::EulerFromQuat(door.FindChild("DoorLeaf")->GetTransform().LocalRotation()).y), 90);

    for (const char* pad : {"Items/SlowPad", "Items/FastPad", "Items/StunPad", "Items/JumpPadLow", "Items/TeleportIn"}) {
        SCOPED_TRACE(pad);
        const auto* look = t.Find(pad).GetComponent<engine::Look>();
        ASSERT_TRUE(look);
        // The sum of the channels lets one check serve pads of different colours, whichever
        // channel carries the pulse.
        const float before = look->Tint().r + look->Tint().g + look->Tint().b;
        t.StepSeconds(0.4);
        EXPECT_NE(look->Tint().r + look->Tint().g + look->Tint().b, before) << "it pulses";
    }
    // Teleports swirl: their motes go round.
    const SceneObject* swirl = t.Find("Items/TeleportOut").FindChild("Swirl");
    ASSERT_TRUE(swirl);
    const engine::Quat before = swirl->GetTransform().LocalRotation();
    t.Step(10);
    EXPECT_NE(swirl->GetTransform().LocalRotation(), before);
}

}  // namespace
