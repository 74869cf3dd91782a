#pragma once
// A swirl of glowing motes over a teleport pad, turning slowly, and fast and
// high while somebody is sent through. Only while the world is drawn.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"

class Item;

class PadSwirl : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<PadSwirl>& f) {
        f.Add("_colour", &PadSwirl::_colour);
        f.Add("_moteCount", &PadSwirl::_moteCount);
        f.Add("_radius", &PadSwirl::_radius);
        f.Add("_base", &PadSwirl::_base);
        f.Add("_height", &PadSwirl::_height);
        f.Add("_turnSpeed", &PadSwirl::_turnSpeed);
    }

protected:
    void OnCreate() override;
    void OnLateTick() override;

private:
    engine::Color _colour{0.16f, 0.68f, 1, 1};
    int _moteCount = 8;
    float _radius = 0.7f;    // metres
    float _base = 0;         // metres above the pad's origin where the swirl starts
    float _height = 0.9f;    // metres from its start to its top
    float _turnSpeed = 90;   // degrees per second at rest, three times that in use
    engine::Ref<Item> _item;
    engine::Ref<engine::Transform> _swirl;
    std::vector<engine::Ref<engine::Transform>> _motes;
    float _turn = 0;  // degrees
    float _lift = 0;  // 0 at rest .. 1 in use
};
