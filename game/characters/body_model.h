#pragma once
// A character's body, built from its body file (content/assets/bodies/*.json,
// game/characters/body_data.h): one child object with one look per part, the
// arms and feet kept to swing as it walks. Feet at the object's origin. It
// builds at its creation step, so a body nobody wears costs nothing until it
// is first shown, and only where the world is drawn.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/data_asset.h"
#include "engine/io/fields.h"
#include "game/characters/body_data.h"

class BodyModel : public engine::Component {
public:
    // Null when the model names no body file.
    const BodyData* Body() const { return _body.Get(); }
    const engine::AssetRef<BodyData>& BodyFile() const { return _body; }
    // Before the creation step (bodies made from the shop catalogue).
    void SetBody(engine::AssetRef<BodyData> body) { _body = std::move(body); }

    // Swings the arms and lifts the feet in step: `phase` in radians (one stride
    // per turn), `amount` from 0 (standing still) to 1 (full stride).
    void SwingLimbs(float phase, float amount);

    static void DescribeFields(engine::RecordFields<BodyModel>& f) { f.Add("_body", &BodyModel::_body); }

protected:
    void OnCreate() override;

private:
    struct Limb {
        engine::Ref<engine::Transform> part;
        engine::Vec3 restPosition{0, 0, 0};
        engine::Quat restRotation{1, 0, 0, 0};
        float length = 0;  // metres along the part's own y: an arm turns about its top end
    };
    void Build(const BodyData& body);

    engine::AssetRef<BodyData> _body;
    Limb _arms[2], _feet[2];  // right (+x) first
};
