/*
 * Turns the body's parts into child objects once, at creation, and from then on moves only the
 * parts marked as limbs. Build records each limb's rest pose, and SwingLimbs works the pose out
 * afresh from it on each call, so no error builds up and an amount of 0 puts the limbs back at
 * rest.
 */
#include "game/characters/body_model.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/characters/look_parts.h"

void BodyModel::OnCreate() {
    if (!_body) {
        engine::log::Error("body model on '" + Object().Path() + "' names no body file (_body); it stays bare");
        return;
    }
    // Parts are for the eye: a world nobody draws (headless runs) keeps none.
    if (IsDrawn(GetWorld())) Build(*_body);
}

void BodyModel::Build(const BodyData& body) {
    std::map<std::string, engine::SceneObject*> built;  // the file has checked that parents come first
    for (const BodyPartData& p : body.Parts) {
        LookPart part;
        part.shape = p.Shape;
        part.size = p.Size;
        part.tint = p.Color;
        part.material = p.Material;
        engine::SceneObject& parent = p.Parent.empty() ? Object() : *built.at(p.Parent);
        engine::SceneObject& made = AddLookChild(parent, p.Name, part, p.Position, p.Rotation).Object();
        built[p.Name] = &made;
        engine::Transform& t = made.GetTransform();
        // Read back after the part is placed; its height, Size.y, later gives the distance from
        // centre to shoulder.
        const Limb limb{&t, t.LocalPosition(), t.LocalRotation(), p.Size.y};
        switch (p.Limb) {
            case BodyLimb::ARM_RIGHT: _arms[0] = limb; break;
            case BodyLimb::ARM_LEFT: _arms[1] = limb; break;
            case BodyLimb::FOOT_RIGHT: _feet[0] = limb; break;
            case BodyLimb::FOOT_LEFT: _feet[1] = limb; break;
            case BodyLimb::NONE: break;
        }
    }
}

void BodyModel::SwingLimbs(float phase, float amount) {
    if (!_body) return;
    const BodyStride& stride = _body->Stride;
    const float swing = std::sin(phase) * amount;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;  // opposite arms and feet move together
        if (engine::Transform* arm = _arms[i].part.Get()) {  // about the shoulder, the arm's top end
            const float half = _arms[i].length / 2;
            const engine::Quat turn = engine::QuatFromEuler({side * swing * stride.ArmSwing, 0, 0}) * _arms[i].restRotation;
            const engine::Vec3 shoulder = _arms[i].restPosition + _arms[i].restRotation * engine::Vec3(0, half, 0);
            // Moves the centre so that the shoulder stays put: an upright arm 0.4 long centred at
            // height 1 has its shoulder at 1.2, and turned by 90 degrees its centre comes up to
            // 1.2.
            arm->SetLocalPosition(shoulder - turn * engine::Vec3(0, half, 0));
            arm->SetLocalRotation(turn);
        }
        if (engine::Transform* foot = _feet[i].part.Get()) {
            // Cut off at 0 so that a foot rises only while it is forward: with the default stride
            // and a swing of 1, the right foot is 0.08 up and 0.1 forward, the left 0.1 back and
            // not raised.
            const float lift = std::max(0.0f, side * swing) * stride.FootLift;
            foot->SetLocalPosition(_feet[i].restPosition + engine::Vec3(0, lift, side * swing * stride.FootReach));
        }
    }
}
