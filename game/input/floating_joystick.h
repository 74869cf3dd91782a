#pragma once
// The joystick the game uses: the ring is hidden until a finger touches the
// joystick's area, shows centred under it, and goes when the finger lifts.

#include "game/input/joystick.h"

class FloatingJoystick : public Joystick {
public:
    bool IsActive = false;  // a finger is down

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    static void DescribeFields(engine::RecordFields<FloatingJoystick>& f) { f.Inherit<Joystick>(); }

protected:
    void OnFirstFrame() override;
};
