#pragma once
// The mark over a caught hider's head: a red "!" that pops up and bobs, with
// sparks circling round it. The game shows and hides the marker; this only
// dresses it, and moves it only while the world is drawn.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"

class CaughtMarkerLook : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<CaughtMarkerLook>& f) {
        f.Add("_colour", &CaughtMarkerLook::_colour);
        f.Add("_bobHeight", &CaughtMarkerLook::_bobHeight);
        f.Add("_turnSpeed", &CaughtMarkerLook::_turnSpeed);
        f.Add("_sparkCount", &CaughtMarkerLook::_sparkCount);
    }

protected:
    void OnCreate() override;
    void OnShow() override;
    void OnLateTick() override;

private:
    engine::Color _colour{1, 0, 0.3f, 1};
    float _bobHeight = 0.08f;  // metres up and down
    float _turnSpeed = 140;    // degrees per second, of the circling sparks
    int _sparkCount = 6;
    engine::Ref<engine::Transform> _mark, _ring;
    double _shownAt = 0;
};
