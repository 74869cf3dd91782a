#pragma once
// Pointer events: a finger or the mouse, in screen pixels with the origin at the
// bottom left of the screen.

#include "engine/core/math.h"

namespace engine {

struct PointerEvent {
    int pointerId = 0;
    Vec2 position{0, 0};       // where the pointer is now
    Vec2 pressPosition{0, 0};  // where it went down
};

// Implemented by UI components that take pointers. A press goes to the topmost
// element under the pointer (the nearest component up its hierarchy that takes
// pointers); its drags and its release go to the same component.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
};

}  // namespace engine
