#pragma once
// The cloud a hider vanishes in: grey see-through puffs round it that keep
// swelling, rising and fading. The game shows and hides the cloud; this only
// makes it, and moves it only while the world is drawn.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/io/fields.h"
#include "engine/render/look.h"

class SmokePuffs : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<SmokePuffs>& f) {
        f.Add("_colour", &SmokePuffs::_colour);
        f.Add("_puffCount", &SmokePuffs::_puffCount);
        f.Add("_radius", &SmokePuffs::_radius);
        f.Add("_rise", &SmokePuffs::_rise);
        f.Add("_puffTime", &SmokePuffs::_puffTime);
        f.Add("_puffSize", &SmokePuffs::_puffSize);
    }

protected:
    void OnCreate() override;
    void OnShow() override;
    void OnLateTick() override;

private:
    engine::Color _colour{0.86f, 0.86f, 0.9f, 0.9f};
    int _puffCount = 7;
    float _radius = 0.4f;    // metres from the middle
    float _rise = 0.8f;      // metres a puff climbs in its life
    float _puffTime = 1.4f;  // seconds from a puff's birth to its fading out
    float _puffSize = 1.1f;  // metres across, fully grown
    std::vector<engine::Ref<engine::Look>> _puffs;
    double _shownAt = 0;
};
