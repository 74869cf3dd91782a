#pragma once
// A character's body, built from its row of the body table (content/assets/
// bodies.json): a body and a head in the row's shape, eyes on the front (+z)
// so that one sees where the character faces, a belly in the accent colour,
// arms, feet and the accessory. Feet at the object's origin, about 1.6 m tall.
// It builds at its creation step, so a body nobody wears costs nothing until it
// is first shown.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/data_asset.h"
#include "engine/io/fields.h"
#include "game/characters/body_look.h"

class BodyModel : public engine::Component {
public:
    // The row it is built from: its name field, or else the object's name.
    std::string BodyName() const;
    const BodyLookData* Look() const { return _look; }

    // Swings the arms and lifts the feet in step: `phase` in radians (one stride
    // per turn), `amount` from 0 (standing still) to 1 (full stride).
    void SwingLimbs(float phase, float amount);

    static void DescribeFields(engine::RecordFields<BodyModel>& f) {
        f.Add("_bodyLooks", &BodyModel::_bodyLooks);
        f.Add("_bodyName", &BodyModel::_bodyName);
    }

protected:
    void OnCreate() override;

private:
    struct Limb {
        engine::Ref<engine::Transform> part;
        engine::Vec3 restPosition{0, 0, 0};
        engine::Quat restRotation{1, 0, 0, 0};
    };
    void Build(const BodyLookData& look);
    Limb Keep(engine::SceneObject& part) const;

    engine::AssetRef<BodyLookAsset> _bodyLooks;
    std::string _bodyName;  // empty: the object's name
    const BodyLookData* _look = nullptr;
    Limb _arms[2], _feet[2];  // right (+x) first
};
