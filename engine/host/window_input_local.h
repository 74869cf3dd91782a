#pragma once
// Input in the window: the mouse and fingers become the UI's pointers; the
// keyboard (WASD, arrows) and a gamepad's left stick become a virtual finger
// on the joystick area, so that the joystick's own rules hold for them too;
// Escape is the back key.

#include <SDL2/SDL.h>

#include <map>

#include "engine/core/math.h"

namespace engine {

class UISystem;

class WindowInput {
public:
    // Window points to UI pixels (origin bottom left), for this window size.
    void SetSizes(Vec2 windowPoints, Vec2 drawablePixels);
    Vec2 ToUI(float windowX, float windowY) const;
    Vec2 FromFraction(float x, float y) const;  // fractions of the window from the top left, in window points

    // What the event means for the UI. Events that the window itself handles
    // (quit, resize, F11) are the host's.
    void Handle(const SDL_Event& event, UISystem& ui);
    // Once a frame, before the world's input step: steer the virtual finger.
    void Update(UISystem& ui);

    // An ad over the screen swallows pointers; the host decides what a tap on it does.
    bool pointersBlocked = false;

private:
    Vec2 Steering() const;

    Vec2 windowPoints_{540, 960};
    Vec2 drawable_{540, 960};
    std::map<SDL_FingerID, int> fingers_;  // SDL finger -> pointer id
    int nextFinger_ = 100;
    bool keys_[4] = {false, false, false, false};  // up, down, left, right
    Vec2 stick_{0, 0};
    bool virtualDown_ = false;
    Vec2 virtualAt_{0, 0};
    Vec2 virtualAim_{0, 0};
    SDL_GameController* pad_ = nullptr;
};

}  // namespace engine
