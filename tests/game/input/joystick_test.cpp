// The floating joystick, driven by real pointer events on a small canvas.
//
// The canvas is laid out for 1080x1920 on the 540x960 test screen, so one canvas
// unit is half a pixel: the ring is 200 units wide, a radius of 100 units or
// 50 pixels. The touch area's pivot and the ring's and knob's anchors are
// deliberately off centre, so the joystick has to put them right itself.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "game/input/floating_joystick.h"
#include "tests/support/test_world.h"
#include "tests/support/expected_errors.h"

namespace {

using engine::Vec2;

constexpr float kRadiusUnits = 100;
constexpr float kRadiusPixels = 50;
const Vec2 kPress{200, 150};

// `options` are further fields of the joystick, e.g. "deadZone": 0.2.
std::string StickScene(const std::string& options, bool inCanvas = true) {
    const std::string stick = R"({"name": "Area", "components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "pivot": [0.25, 0.75], "size": [0, 0]},
            {"type": "UIImage", "color": [1, 1, 1, 0]},
            {"type": "FloatingJoystick", "background": {"ref": "ring"}, "handle": {"ref": "knob"})" +
                              (options.empty() ? "" : ", " + options) + R"(}],
        "children": [
            {"id": "ring", "name": "Ring", "components": [
                {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "size": [200, 200]},
                {"type": "UIImage", "raycastTarget": false}],
             "children": [
                {"id": "knob", "name": "Knob", "components": [
                    {"type": "UIRect", "anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [0, 1],
                     "anchoredPosition": [30, -40], "size": [80, 80]},
                    {"type": "UIImage", "raycastTarget": false}]}]}]})";
    const std::string root =
        inCanvas ? R"({"name": "Canvas", "components": [
                {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
                {"type": "UIRect"}], "children": [)" +
                       stick + "]}"
                 : stick;
    return R"({"format": "hideseek-scene", "name": "Stick", "objects": [)" + root + "]}";
}

struct Stick {
    explicit Stick(const std::string& options, bool inCanvas = true) : prefix(inCanvas ? "Canvas/" : "") {
        t.LoadText(StickScene(options, inCanvas));
        t.Step();  // the first frame
    }

    engine::SceneObject& Area() { return t.Find(prefix + "Area"); }
    FloatingJoystick& joystick() { return *Area().GetComponent<FloatingJoystick>(); }
    engine::SceneObject& RingObject() { return t.Find(prefix + "Area/Ring"); }
    engine::UIRect& ring() { return *RingObject().GetComponent<engine::UIRect>(); }
    engine::UIRect& knob() { return *t.Find(prefix + "Area/Ring/Knob").GetComponent<engine::UIRect>(); }

    engine::UISystem& ui() { return *engine::UISystem::Of(t.world()); }
    void Press(Vec2 p, int finger = 0) {
        ui().PointerDown(finger, p);
        t.Step();
    }
    void Move(Vec2 p, int finger = 0) {
        ui().PointerMove(finger, p);
        t.Step();
    }
    void Release(Vec2 p, int finger = 0) {
        ui().PointerUp(finger, p);
        t.Step();
    }

    std::string prefix;
    test::TestWorld t;
};

Vec2 Centre(const engine::UIRect& r) { return (r.ScreenMin() + r.ScreenMax()) * 0.5f; }

// A push of `length` radii, `degrees` clockwise from straight up.
Vec2 At(float degrees, float length) {
    const float a = degrees * engine::kDegToRad;
    return {std::sin(a) * length, std::cos(a) * length};
}

#define EXPECT_VEC2_NEAR(actual, expected, tolerance)        \
    do {                                                     \
        const Vec2 a_ = (actual), e_ = (expected);           \
        EXPECT_NEAR(a_.x, e_.x, tolerance) << "x of " #actual; \
        EXPECT_NEAR(a_.y, e_.y, tolerance) << "y of " #actual; \
    } while (0)

TEST(FloatingJoystickTest, TheRingWaitsHiddenAndComesUpUnderEachPress) {
    Stick s("");
    EXPECT_FALSE(s.joystick().IsActive);
    EXPECT_FALSE(s.RingObject().ActiveSelf());

    // A touch above the joystick's area is not the joystick's.
    s.Press({200, 700});
    EXPECT_FALSE(s.joystick().IsActive);
    EXPECT_FALSE(s.RingObject().ActiveSelf());
    s.Release({200, 700});

    for (Vec2 finger : {Vec2(200, 150), Vec2(60, 420), Vec2(500, 30)}) {
        SCOPED_TRACE(testing::Message() << "press at " << finger.x << "," << finger.y);
        s.Press(finger);
        EXPECT_TRUE(s.joystick().IsActive);
        EXPECT_TRUE(s.RingObject().ActiveSelf());
        EXPECT_VEC2_NEAR(Centre(s.ring()), finger, 1e-3f);
        EXPECT_VEC2_NEAR(Centre(s.knob()), finger, 1e-3f);  // the knob rests in the middle of the ring
        EXPECT_VEC2_NEAR(s.joystick().Direction(), Vec2(0, 0), 1e-6f);
        s.Release(finger);
        EXPECT_FALSE(s.joystick().IsActive);
        EXPECT_FALSE(s.RingObject().ActiveSelf());
    }
}

struct PushCase {
    const char* name;
    const char* options;
    Vec2 finger;     // from the press, in radii of the ring
    Vec2 direction;  // what the player reads
    Vec2 knob;       // where the knob sits, in radii
};

const PushCase kPushes[] = {
    {"a press alone", "", {0, 0}, {0, 0}, {0, 0}},
    {"inside the ring", "", {0.3f, -0.4f}, {0.3f, -0.4f}, {0.3f, -0.4f}},
    {"twice the radius out", R"("handleRange": 1.5)", {-1.2f, 1.6f}, {-0.6f, 0.8f}, {-0.9f, 1.2f}},
    {"a negative handle range", R"("handleRange": -1.5)", {-1.2f, 1.6f}, {-0.6f, 0.8f}, {-0.9f, 1.2f}},
    {"on the dead zone", R"("deadZone": 0.2)", {0, -0.2f}, {0, 0}, {0, 0}},
    {"just past the dead zone", R"("deadZone": 0.2)", {0.21f, 0}, {0.21f, 0}, {0.21f, 0}},
    {"on a negative dead zone", R"("deadZone": -0.2)", {0.2f, 0}, {0, 0}, {0, 0}},
    {"past a negative dead zone", R"("deadZone": -0.2)", {-0.21f, 0}, {-0.21f, 0}, {-0.21f, 0}},
    {"horizontal only, pushed up", R"("axisOptions": "Horizontal")", {0, 0.8f}, {0, 0}, {0, 0}},
    {"horizontal only, limited after the drop", R"("axisOptions": "Horizontal")", {1.5f, 1.5f}, {1, 0}, {1, 0}},
    {"vertical only", R"("axisOptions": "Vertical")", {0.5f, -0.3f}, {0, -0.3f}, {0, -0.3f}},
    {"both snaps, 30 degrees right of up", R"("snapX": true, "snapY": true)", At(30, 0.5f), {1, 1}, At(30, 0.5f)},
    {"both snaps, 10 degrees right of up", R"("snapX": true, "snapY": true)", At(10, 0.5f), {0, 1}, At(10, 0.5f)},
    {"both snaps, 60 degrees left of up", R"("snapX": true, "snapY": true)", At(-60, 0.5f), {-1, 1}, At(-60, 0.5f)},
    {"both snaps, just below right", R"("snapX": true, "snapY": true)", At(100, 0.5f), {1, 0}, At(100, 0.5f)},
    {"both snaps, nearly down", R"("snapX": true, "snapY": true)", At(170, 0.5f), {0, -1}, At(170, 0.5f)},
    {"both snaps, down left", R"("snapX": true, "snapY": true)", At(225, 1.5f), {-1, -1}, At(225, 1)},
    {"vertical snap only", R"("snapY": true)", At(30, 0.5f), {0.25f, 1}, At(30, 0.5f)},
    {"a snap on a single axis gives its sign", R"("axisOptions": "Horizontal", "snapX": true)", {0.3f, 0.9f},
     {1, 0}, {0.3f, 0}},
    {"a negative snap on a single axis", R"("axisOptions": "Vertical", "snapY": true)", {0.9f, -0.2f}, {0, -1},
     {0, -0.2f}},
};

TEST(FloatingJoystickTest, APushGivesItsDirectionAndAReleaseClearsIt) {
    for (const PushCase& c : kPushes) {
        SCOPED_TRACE(c.name);
        Stick s(c.options);
        s.Press(kPress);
        ASSERT_TRUE(s.joystick().IsActive);
        EXPECT_VEC2_NEAR(s.joystick().Direction(), Vec2(0, 0), 1e-6f);  // no movement yet

        const Vec2 finger = kPress + c.finger * kRadiusPixels;
        s.Move(finger);
        EXPECT_VEC2_NEAR(s.joystick().Direction(), c.direction, 1e-4f);
        EXPECT_VEC2_NEAR(s.knob().anchoredPosition, c.knob * kRadiusUnits, 1e-2f);
        EXPECT_VEC2_NEAR(Centre(s.ring()), kPress, 1e-3f);  // the ring stays where it came up

        s.Release(finger);
        EXPECT_FALSE(s.joystick().IsActive);
        EXPECT_FALSE(s.RingObject().ActiveSelf());
        EXPECT_EQ(s.joystick().Direction(), Vec2(0, 0));
        EXPECT_EQ(s.knob().anchoredPosition, Vec2(0, 0));
    }
}

TEST(FloatingJoystickTest, TheFirstFingerDownKeepsTheJoystickUntilItLifts) {
    Stick s("");
    const Vec2 second{400, 100};
    s.Press(kPress, 100);
    s.Move(kPress + Vec2(kRadiusPixels, 0), 100);
    // A second finger lands on the area, moves and lifts again: nothing changes.
    s.Press(second, 101);
    EXPECT_VEC2_NEAR(Centre(s.ring()), kPress, 1e-3f);
    EXPECT_VEC2_NEAR(s.joystick().Direction(), Vec2(1, 0), 1e-4f);
    s.Move(second + Vec2(0, kRadiusPixels), 101);
    EXPECT_VEC2_NEAR(s.joystick().Direction(), Vec2(1, 0), 1e-4f);
    s.Release(second + Vec2(0, kRadiusPixels), 101);
    EXPECT_TRUE(s.joystick().IsActive);
    EXPECT_TRUE(s.RingObject().ActiveSelf());
    EXPECT_VEC2_NEAR(s.joystick().Direction(), Vec2(1, 0), 1e-4f);
    // The first one still steers, and lets go when it lifts.
    s.Move(kPress + Vec2(0, -kRadiusPixels), 100);
    EXPECT_VEC2_NEAR(s.joystick().Direction(), Vec2(0, -1), 1e-4f);
    s.Release(kPress + Vec2(0, -kRadiusPixels), 100);
    EXPECT_FALSE(s.joystick().IsActive);
    EXPECT_EQ(s.joystick().Direction(), Vec2(0, 0));
    // Then a new finger takes it.
    s.Press(second, 101);
    EXPECT_TRUE(s.joystick().IsActive);
    EXPECT_VEC2_NEAR(Centre(s.ring()), second, 1e-3f);
}

// A finger on the area when it is hidden (the match ends) never tells it that it
// lifted: once shown again the area takes the next finger.
TEST(FloatingJoystickTest, HiddenWhileHeldItTakesTheNextFingerOnceShownAgain) {
    Stick s("");
    s.Press(kPress, 100);
    s.Area().SetActive(false);
    s.Release(kPress, 100);
    s.Area().SetActive(true);
    const Vec2 second{400, 100};
    s.Press(second, 101);
    EXPECT_TRUE(s.joystick().IsActive);
    EXPECT_VEC2_NEAR(Centre(s.ring()), second, 1e-3f);
}

// The match shows the touch area for the first time during a frame's tick; a
// finger that lands before the next frame must still take hold of it.
TEST(FloatingJoystickTest, APressOnTheFrameTheAreaFirstComesUpTakesHold) {
    test::TestWorld t;
    t.LoadText(StickScene(""));
    engine::SceneObject& area = t.Find("Canvas/Area");
    area.SetActive(false);  // hidden from the start: no first-frame step yet
    t.Step(3);
    area.SetActive(true);
    engine::UISystem::Of(t.world())->PointerDown(0, kPress);
    t.Step();
    auto& stick = *area.GetComponent<FloatingJoystick>();
    EXPECT_TRUE(stick.IsActive);
    EXPECT_TRUE(t.Find("Canvas/Area/Ring").ActiveSelf());
    engine::UISystem::Of(t.world())->PointerMove(0, kPress + Vec2(kRadiusPixels, 0));
    t.Step();
    EXPECT_VEC2_NEAR(stick.Direction(), Vec2(1, 0), 1e-4f);
}

TEST(FloatingJoystickTest, ResizingChangesTheDrawingButNotWhatAPushMeans) {
    struct Case {
        float size;
        float fingerPixels;  // right of the press
        float direction;
    };
    for (Case c : {Case{2, kRadiusPixels, 1}, Case{2, kRadiusPixels / 2, 0.5f}, Case{0.5f, kRadiusPixels, 1},
                   Case{0.5f, kRadiusPixels / 4, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", finger " << c.fingerPixels);
        Stick s("");
        s.joystick().ChangeJoyStickSize(c.size);
        EXPECT_EQ(s.ring().GetTransform().LocalScale(), engine::Vec3(c.size, c.size, c.size));

        s.Press(kPress);
        EXPECT_NEAR((s.ring().ScreenMax() - s.ring().ScreenMin()).x, 2 * kRadiusPixels * c.size, 1e-3f);
        s.Move(kPress + Vec2(c.fingerPixels, 0));
        EXPECT_VEC2_NEAR(s.joystick().Direction(), Vec2(c.direction, 0), 1e-5f);
        // At a full push the knob sits on the rim of the ring as drawn.
        EXPECT_VEC2_NEAR(Centre(s.knob()), kPress + Vec2(c.direction * kRadiusPixels * c.size, 0), 1e-3f);
    }
}

TEST(FloatingJoystickTest, OutsideACanvasItSaysSoOnce) {
    const char* kLine = "The Joystick is not placed inside a canvas";
    {
        engine::LogCapture logs;
        Stick s("");
        s.t.Step(3);
        EXPECT_EQ(logs.Count(kLine), 0);
    }
    engine::LogCapture logs;
    const test::ExpectErrors expected({kLine});
    Stick s("", false);
    s.t.Step(3);
    EXPECT_TRUE(logs.Contains(kLine, engine::LogLevel::Error));
    EXPECT_EQ(logs.Count(kLine), 1);
    // The rest of its first frame still ran.
    EXPECT_FALSE(s.RingObject().ActiveSelf());
    EXPECT_EQ(s.ring().pivot, Vec2(0.5f, 0.5f));
    EXPECT_EQ(s.knob().anchorMin, Vec2(0.5f, 0.5f));
    EXPECT_EQ(s.knob().anchorMax, Vec2(0.5f, 0.5f));
    EXPECT_EQ(s.knob().anchoredPosition, Vec2(0, 0));
}

}  // namespace
