/*
 * Translates SDL events into UI pointers, scrolls and the back key. Handle passes mouse and
 * fingers on at once, but stores only the state of keys and stick; Update, called once a frame
 * after the events, turns that state into a virtual finger. Positions pass through ToUI, so
 * SetSizes has to follow each change of the window's size.
 */
#include "engine/host/window_input_local.h"

#include <cmath>

#include "engine/ui/ui_system.h"

namespace engine {

namespace {
constexpr int kMouse = 0;
// Pointer ids must not meet: the mouse has 0, this finger 50, and real fingers count from 100 to
// 1000.
constexpr int kVirtualFinger = 50;
constexpr float kStickDeadZone = 0.2f;
}  // namespace

void WindowInput::SetSizes(Vec2 windowPoints, Vec2 drawablePixels) {
    windowPoints_ = windowPoints;
    drawable_ = drawablePixels;
}

Vec2 WindowInput::ToUI(float windowX, float windowY) const {
    // The UI counts y from the bottom, SDL from the top. With 540 x 960 points on 1080 x 1920
    // pixels, (270, 240) becomes (540, 1440). A size of zero falls back to a factor of 1 to avoid
    // dividing by it.
    const float sx = windowPoints_.x > 0 ? drawable_.x / windowPoints_.x : 1;
    const float sy = windowPoints_.y > 0 ? drawable_.y / windowPoints_.y : 1;
    return {windowX * sx, drawable_.y - windowY * sy};
}

Vec2 WindowInput::FromFraction(float x, float y) const { return {x * windowPoints_.x, y * windowPoints_.y}; }

void WindowInput::Handle(const SDL_Event& event, UISystem& ui) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches also arrive as mouse events on some systems: the finger events are the real ones.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || pointersBlocked)
                return;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                ui.PointerDown(kMouse, ToUI(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            else
                ui.PointerUp(kMouse, ToUI(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
            return;
        case SDL_MOUSEMOTION:
            // Motion counts just while the left button is held; hovering gives the UI no pointer.
            if (event.motion.which == SDL_TOUCH_MOUSEID || !(event.motion.state & SDL_BUTTON_LMASK)) return;
            ui.PointerMove(kMouse, ToUI(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
            return;
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID || pointersBlocked || event.wheel.y == 0) return;
            // A flipped wheel, as with natural scrolling, reports the opposite sign, so it is
            // turned back here.
            const float steps = static_cast<float>(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y
                                                                                                  : event.wheel.y);
            ui.Scroll(ToUI(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)), steps);
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Just the landing is blocked. A finger that was already down still moves and lifts,
            // so its pointer does not stay pressed under an ad.
            if (pointersBlocked && event.type == SDL_FINGERDOWN) return;
            const Vec2 at = ToUI(event.tfinger.x * windowPoints_.x, event.tfinger.y * windowPoints_.y);
            if (event.type == SDL_FINGERDOWN) {
                // Each landing gets a fresh id, even when SDL uses a finger id again. After 1000
                // the count returns to 100, clear of the mouse and the virtual finger.
                const int id = fingers_[event.tfinger.fingerId] = nextFinger_++;
                if (nextFinger_ > 1000) nextFinger_ = 100;
                ui.PointerDown(id, at);
                return;
            }
            auto it = fingers_.find(event.tfinger.fingerId);
            // The landing of this finger was swallowed, so the rest of its touch is ignored too.
            if (it == fingers_.end()) return;
            if (event.type == SDL_FINGERMOTION) {
                ui.PointerMove(it->second, at);
            } else {
                ui.PointerUp(it->second, at);
                fingers_.erase(it);
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Keys are followed even while pointers are blocked, so one released during an ad does
            // not go on steering afterwards.
            const bool down = event.type == SDL_KEYDOWN;
            switch (event.key.keysym.sym) {
                case SDLK_w: case SDLK_UP: keys_[0] = down; break;
                case SDLK_s: case SDLK_DOWN: keys_[1] = down; break;
                case SDLK_a: case SDLK_LEFT: keys_[2] = down; break;
                case SDLK_d: case SDLK_RIGHT: keys_[3] = down; break;
                case SDLK_ESCAPE:
                case SDLK_AC_BACK:
                    // Repeats are left out, so holding the key goes back one step and not through
                    // every screen.
                    if (down && !event.key.repeat) ui.PressBack();
                    break;
                default: break;
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The first pad is kept and others are ignored. Here `which` is a device index, but on
            // removal it is an instance id, hence the lookup below.
            if (!pad_) pad_ = SDL_GameControllerOpen(event.cdevice.which);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == event.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                // No more axis events will come from this pad, so its last tilt would otherwise
                // steer on.
                stick_ = {0, 0};
            }
            return;
        case SDL_CONTROLLERAXISMOTION: {
            const float v = static_cast<float>(event.caxis.value) / 32767.0f;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) stick_.x = v;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) stick_.y = -v;  // the stick's up is negative
            return;
        }
        default: return;
    }
}

// The direction the keys or the stick ask for, on the screen (up is +y), 0..1 long.
Vec2 WindowInput::Steering() const {
    // Opposite keys cancel out. Up and right together give (1, 1), shortened to about (0.71,
    // 0.71), so diagonals are no stronger. Keys win over the stick.
    Vec2 keys{static_cast<float>(keys_[3]) - static_cast<float>(keys_[2]),
              static_cast<float>(keys_[0]) - static_cast<float>(keys_[1])};
    if (Length(keys) > 0) return keys / Length(keys);
    // A tilt of 0.15 counts as rest, while 0.5 is passed on as half a push. Corners longer than 1
    // are cut to 1.
    if (Length(stick_) > kStickDeadZone) return Length(stick_) > 1 ? stick_ / Length(stick_) : stick_;
    return {0, 0};
}

void WindowInput::Update(UISystem& ui) {
    const Vec2 aim = Steering();
    const bool wanted = Length(aim) > 0 && !pointersBlocked;
    if (!wanted) {
        // Lifts the finger where it last was, so the release adds no movement of its own.
        if (virtualDown_) ui.PointerUp(kVirtualFinger, virtualAt_ + virtualAim_);
        virtualDown_ = false;
        return;
    }
    // The finger lands on the lower middle of the screen, where a thumb would,
    // and leans as far as a thumb would push the joystick.
    const float reach = 0.15f * std::min(drawable_.x, drawable_.y);
    if (!virtualDown_) {
        virtualAt_ = {drawable_.x * 0.5f, drawable_.y * 0.22f};
        virtualAim_ = {0, 0};
        // The finger lands without any lean and moves afterwards, in the same call, so the UI sees
        // a press at the centre followed by a drag.
        ui.PointerDown(kVirtualFinger, virtualAt_);
        virtualDown_ = true;
    }
    if (aim * reach != virtualAim_) {
        virtualAim_ = aim * reach;
        ui.PointerMove(kVirtualFinger, virtualAt_ + virtualAim_);
    }
}

}  // namespace engine
