#pragma once
// The player's own mark: AI characters wear the same bodies as the player, so
// the one the person moves has a ring on the ground round its feet and an
// arrow over its head that bobs, both in a colour nothing else on the maps
// has. Built and moved only while the world is drawn; it changes no rule and
// the arrow steps aside while the caught marker is up.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"

class PlayerMarkerLook : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<PlayerMarkerLook>& f) {
        f.Add("_ringRadius", &PlayerMarkerLook::_ringRadius);
        f.Add("_ringWidth", &PlayerMarkerLook::_ringWidth);
        f.Add("_arrowHeight", &PlayerMarkerLook::_arrowHeight);
        f.Add("_bobHeight", &PlayerMarkerLook::_bobHeight);
        f.Add("_caughtMarker", &PlayerMarkerLook::_caughtMarker);
    }

protected:
    void OnCreate() override;
    void OnLateTick() override;

private:
    float _ringRadius = 0.62f;   // metres, to the ring's outer edge
    float _ringWidth = 0.16f;    // metres
    float _arrowHeight = 2.5f;   // metres above the feet, clear of the tallest body's ears
    float _bobHeight = 0.1f;     // metres up and down
    engine::Ref<engine::SceneObject> _caughtMarker;  // the arrow hides while it is shown
    engine::Ref<engine::Transform> _ring, _arrow;
};
