// Window input on the match's own joystick: the keys and a gamepad's stick
// steer through a virtual finger, the mouse and fingers press where they are,
// and Escape is the back key.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "engine/host/window_input_local.h"
#include "engine/ui/controls.h"
#include "engine/ui/ui_system.h"
#include "game/input/floating_joystick.h"
#include "game/ui/canvas_manager.h"
#include "tests/support/match_world.h"

namespace {

// All but the type and the key symbol stay zero, so the event carries no scancode, modifier or
// repeat count, and the tests rest on the symbol alone.
SDL_Event Key(uint32_t type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

// The value is SDL's raw signed 16-bit reading, so full deflection is about 32767 either way. One
// event moves one axis; the other keeps what was last sent.
SDL_Event Axis(uint8_t axis, int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The joystick has to be in play before any event is sent, so the match is taken forward
        // first.
        t.ToRelease(GameMode::HIDER);
        // Window and pixel sizes are equal here, so a point changes only by the flip of y, not by
        // scale.
        input.SetSizes({540, 960}, {540, 960});
    }
    engine::UISystem& ui() { return *engine::UISystem::Of(t.world()); }
    void Send(const SDL_Event& e) { input.Handle(e, ui()); }
    // Update comes before the step so that the frame sees the pointer as the latest events left
    // it. The direction is read after both.
    engine::Vec2 StickAfterAFrame() {
        input.Update(ui());
        t.Step();
        return CanvasManager::Instance(t.world())->GetJoyStick()->Direction();
    }
    test::MatchWorld t;
    engine::WindowInput input;
};

TEST_F(WindowInputTest, KeysSteerTheJoystickAsAFingerWouldAndLetGoWithTheLastKey) {
    struct Case {
        std::vector<SDL_Keycode> held;
        float x, y;
    };
    // Two held keys add up: s and a give (-1, -1), which at length one is (-0.7071, -0.7071),
    // while w and s cancel to zero. The cases share one fixture, so each must let go of its keys
    // before the next begins.
    for (const Case& c : {Case{{SDLK_w}, 0, 1}, Case{{SDLK_RIGHT}, 1, 0}, Case{{SDLK_s, SDLK_a}, -0.7071f, -0.7071f},
                          Case{{SDLK_w, SDLK_s}, 0, 0}}) {
        for (SDL_Keycode k : c.held) Send(Key(SDL_KEYDOWN, k));
        const engine::Vec2 d = StickAfterAFrame();
        EXPECT_NEAR(d.x, c.x, 0.02f) << c.held.front();
        EXPECT_NEAR(d.y, c.y, 0.02f) << c.held.front();
        for (SDL_Keycode k : c.held) Send(Key(SDL_KEYUP, k));
        const engine::Vec2 after = StickAfterAFrame();
        // Exact zero, not a near value: a released joystick keeps no remainder of the last
        // direction.
        EXPECT_EQ(after.x, 0);
        EXPECT_EQ(after.y, 0);
        // Pointer 50 is the one the keys drive, apart from pointer 0 of the mouse.
        EXPECT_FALSE(ui().IsPointerDown(50)) << "the virtual finger is lifted";
    }
}

TEST_F(WindowInputTest, AGamepadStickSteersBeyondItsDeadZone) {
    // 3000 of 32767 is about 0.09 of full travel, and the direction must stay exactly zero, not
    // merely small.
    Send(Axis(SDL_CONTROLLER_AXIS_LEFTX, 3000));  // resting noise
    EXPECT_EQ(StickAfterAFrame().x, 0);
    Send(Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    Send(Axis(SDL_CONTROLLER_AXIS_LEFTY, 0));
    EXPECT_NEAR(StickAfterAFrame().x, 1, 0.02f);
    // X is centred first; otherwise the stick would point diagonally and y would come out near
    // 0.71 instead of 1.
    Send(Axis(SDL_CONTROLLER_AXIS_LEFTX, 0));
    Send(Axis(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // pushed away from the player: up the screen
    EXPECT_NEAR(StickAfterAFrame().y, 1, 0.02f);
}

TEST_F(WindowInputTest, AMouseDragOnTheJoystickAreaSteersFromWhereItWentDown) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 270;
    down.button.y = 800;  // window points from the top: low on the screen
    Send(down);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    // Motion counts as a drag through the button mask it carries, so the left button is marked as
    // held.
    move.motion.state = SDL_BUTTON_LMASK;
    move.motion.x = 370;
    move.motion.y = 800;
    Send(move);
    // The finger went down at x 270 and is now at 370, so the pull is 100 points to the right with
    // no vertical part.
    EXPECT_GT(StickAfterAFrame().x, 0.9f);
    SDL_Event touchMouse = down;  // the copy a touch screen also sends: ignored
    touchMouse.button.which = SDL_TOUCH_MOUSEID;
    Send(touchMouse);
    // No button-up was sent, so the mouse's pointer must still be down after the ignored copy.
    EXPECT_TRUE(ui().IsPointerDown(0));
}

TEST(WindowInputSizes, WindowPointsBecomeUIPixelsFromTheBottomLeft) {
    engine::WindowInput input;
    input.SetSizes({540, 960}, {1080, 1920});  // a high-density screen
    // The scale is 2, so (100, 60) from the top left becomes x 200 and y 1920 - 120 = 1800 from
    // the bottom.
    const engine::Vec2 p = input.ToUI(100, 60);
    EXPECT_FLOAT_EQ(p.x, 200);
    EXPECT_FLOAT_EQ(p.y, 1920 - 120);
    // Fractions give window points, not UI pixels: 0.5 of 540 is 270 and 0.25 of 960 is 240, still
    // counted from the top.
    const engine::Vec2 f = input.FromFraction(0.5f, 0.25f);
    EXPECT_FLOAT_EQ(f.x, 270);
    EXPECT_FLOAT_EQ(f.y, 240);
}

TEST(BackKey, OpensTheSettingsFromTheStartScreenAndClosesWhatIsOpen) {
    test::MatchWorld t;
    t.ToReady();
    t.StepSeconds(3.1);  // the loading screen gone
    engine::WindowInput input;
    // A full press and release, then two frames for the screens to change before they are checked.
    auto escape = [&] {
        input.Handle(Key(SDL_KEYDOWN, SDLK_ESCAPE), *engine::UISystem::Of(t.world()));
        input.Handle(Key(SDL_KEYUP, SDLK_ESCAPE), *engine::UISystem::Of(t.world()));
        t.Step(2);
    };
    escape();
    EXPECT_TRUE(t.Find("Screens/SettingScreen").ActiveInHierarchy());
    escape();
    EXPECT_FALSE(t.Find("Screens/SettingScreen").ActiveInHierarchy());
    EXPECT_TRUE(t.Find("Screens/StartScreen").ActiveInHierarchy());
    t.Find("Screens/StartScreen/Shop").GetComponent<engine::UIButton>()->Click();
    t.Step(2);
    // This must stop the test on failure: with the shop never opened, the last check would pass
    // without Escape having closed anything.
    ASSERT_TRUE(t.Find("Screens/ShopScreen").ActiveInHierarchy());
    escape();
    EXPECT_FALSE(t.Find("Screens/ShopScreen").ActiveInHierarchy());
}

}  // namespace
