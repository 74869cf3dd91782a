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
// pointers); its drags and its release go to the same component, unless a drag
// taker around it takes the drag over (below).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    // The press ends with no release here: a drag handler around it took the drag over.
    virtual void OnPointerCancel(const PointerEvent& /*e*/) {}
};

// Implemented by UI components, also pointer handlers, that move what lies
// inside them by a drag (a list of pages swiped across): a drag that began on
// an element inside one goes over to it as soon as TakesDrag says so. The
// element's press is cancelled; the rest of the drag and its release come here.
class DragTaker {
public:
    virtual ~DragTaker() = default;
    virtual bool TakesDrag(const PointerEvent& e) const = 0;
};

// Implemented by UI components that move what lies inside them by a mouse
// wheel: a turn of the wheel over an element goes to the nearest shown one
// around it (the element's own included). `steps` are the wheel's notches,
// positive turned away from the player (up), negative towards (down).
class ScrollTaker {
public:
    virtual ~ScrollTaker() = default;
    virtual void OnScroll(const PointerEvent& e, float steps) = 0;
};

}  // namespace engine
