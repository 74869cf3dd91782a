#pragma once
// The light round a freed hider: a glowing ring spreading over the ground and
// sparks of green and gold spiralling up round the body. The game shows and
// hides it; this only makes it, and moves it only while the world is drawn.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/io/fields.h"
#include "engine/render/look.h"

class RevivalSparkles : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<RevivalSparkles>& f) {
        f.Add("_colour", &RevivalSparkles::_colour);
        f.Add("_secondColour", &RevivalSparkles::_secondColour);
        f.Add("_sparkCount", &RevivalSparkles::_sparkCount);
        f.Add("_radius", &RevivalSparkles::_radius);
        f.Add("_height", &RevivalSparkles::_height);
        f.Add("_riseTime", &RevivalSparkles::_riseTime);
    }

protected:
    void OnCreate() override;
    void OnShow() override;
    void OnLateTick() override;

private:
    engine::Color _colour{0, 0.89f, 0.21f, 1};          // green
    engine::Color _secondColour{1, 0.93f, 0.15f, 1};    // gold
    int _sparkCount = 10;
    float _radius = 0.6f;    // metres, of the spiral at the ground
    float _height = 1.8f;    // metres the sparks climb
    float _riseTime = 1.0f;  // seconds for a spark to climb
    engine::Ref<engine::Look> _ring;
    std::vector<engine::Ref<engine::Look>> _sparks;
    double _shownAt = 0;
};
