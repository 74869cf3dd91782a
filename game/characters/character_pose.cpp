#include "game/characters/character_pose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/look.h"
#include "game/characters/body_model.h"
#include "game/characters/look_parts.h"

namespace {

using engine::Vec3;

constexpr float kTau = 2 * std::numbers::pi_v<float>;
constexpr float kBodyMiddle = 0.75f;  // metres above the feet: what a lying body turns about

enum Gait { kIdle, kWalk, kRun, kSwim, kGaits };
constexpr float kStepsPerSecond[kGaits] = {0, 1.9f, 2.8f, 0.8f};  // strides, one turn of the phase each

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// sin of a wave with the period in seconds; the game time stays a double so that
// a long session does not make the waves stutter.
float Wave(double now, double period) { return static_cast<float>(std::sin(kTau * std::fmod(now / period, 1.0))); }
engine::Quat Inverse(engine::Quat q) { return {q.w, -q.x, -q.y, -q.z}; }  // of a unit rotation

}  // namespace

void CharacterPose::OnCreate() {
    if (!_aniCharacter) _aniCharacter = Object().GetComponentInParent<engine::Animator>();
    if (!_aniCharacter)
        engine::log::Error("character pose on '" + Object().Path() + "' has no animation controller to follow; it stays still");
    const engine::Transform& t = GetTransform();
    _restPosition = t.LocalPosition();
    _restRotation = t.LocalRotation();
    _restScale = t.LocalScale();
}

void CharacterPose::OnLateTick() {
    // Nobody sees a headless world: no pose to keep up.
    if (!IsDrawn(GetWorld()) || !_aniCharacter) return;
    const double now = GetWorld().GetTime().gameTime;
    Advance(now, DeltaTime());
    Apply(Compose(now));
    BodyModel* body = WornBody();
    if (body) {
        const float walking = _gait[kWalk] + _gait[kRun] + 0.7f * _gait[kSwim];
        body->SwingLimbs(_stride, walking * (1 - SmoothStep01(_lying)));
    }
    KeepShadowOnGround(body != nullptr);
}

void CharacterPose::Advance(double now, float dt) {
    const engine::Animator& ani = *_aniCharacter;
    const std::string& state = ani.CurrentState();
    if (ani.PlayCount() != _plays) {  // a state was played, perhaps the same one again
        _plays = ani.PlayCount();
        if (state == "Revival") _spinStart = now;
    }
    if (_spinStart >= 0 && now - _spinStart >= _spinTime) _spinStart = -1;

    const int gait = ani.GetBool("IsSwim")                             ? kSwim
                     : ani.GetBool("IsMove") && ani.GetBool("IsRun")   ? kRun
                     : ani.GetBool("IsMove")                            ? kWalk
                                                                        : kIdle;
    const float blend = _blendTime > 0 ? 1 - std::exp(-dt / _blendTime) : 1;
    float rate = 0;
    for (int i = 0; i < kGaits; ++i) {
        _gait[i] += ((i == gait ? 1.0f : 0.0f) - _gait[i]) * blend;
        rate += _gait[i] * kStepsPerSecond[i];
    }
    _stride = std::fmod(_stride + kTau * rate * dt, kTau);

    const float lieStep = _lieTime > 0 ? dt / _lieTime : 1;
    _lying = std::clamp(_lying + (state == "Death" ? lieStep : -lieStep), 0.0f, 1.0f);
    _cheer += ((state == "Win" ? 1.0f : 0.0f) - _cheer) * blend;
    _stroke += ((ani.GetBool("IsMove") ? 1.0f : 0.0f) - _stroke) * blend;
}

CharacterPose::Pose CharacterPose::Compose(double now) const {
    const float s = std::sin(_stride), bob = std::abs(s);
    Pose gaits[kGaits];
    const float breath = Wave(now, 2.8);
    gaits[kIdle].scale = {1 - 0.012f * breath, 1 + 0.025f * breath, 1 - 0.012f * breath};
    gaits[kWalk] = {{0.02f * s, 0.06f * bob, 0}, {3, 0, 7 * s}, {1, 1, 1}};
    gaits[kRun] = {{0.015f * s, 0.1f * bob, 0}, {14, 0, 4 * s}, {1, 1, 1}};
    gaits[kSwim] = {{0, -_swimDepth + 0.04f * Wave(now, 2), 0}, {10 * _stroke, 0, 6 * Wave(now, 2.9)},
                    {1, 1, 1}};

    Pose pose;
    pose.scale = {0, 0, 0};
    for (int i = 0; i < kGaits; ++i) {
        pose.offset += gaits[i].offset * _gait[i];
        pose.turn += gaits[i].turn * _gait[i];
        pose.scale += gaits[i].scale * _gait[i];
    }

    // Hops of 0.32 m, two a second.
    pose.offset.y += _cheer * 0.32f * std::abs(Wave(now, 1));

    // Lying down: on its back (front up), its middle come down to the ground.
    const float lie = SmoothStep01(_lying);
    pose.turn.x = Lerp(pose.turn.x, -90, lie);
    pose.turn.z = Lerp(pose.turn.z, 0, lie);
    pose.offset.y = Lerp(pose.offset.y, _lieHeight - kBodyMiddle, lie);
    pose.scale = engine::Lerp(pose.scale, {1, 1, 1}, lie);

    if (_spinStart >= 0) pose.turn.y = 360 * SmoothStep01(static_cast<float>(now - _spinStart) / _spinTime);
    return pose;
}

void CharacterPose::Apply(const Pose& pose) {
    // Standing poses turn about the feet, a lying one about its middle.
    const Vec3 pivot(0, kBodyMiddle * SmoothStep01(_lying), 0);
    const engine::Quat turn = engine::QuatFromEuler(pose.turn);
    engine::Transform& t = GetTransform();
    t.SetLocalPosition(_restPosition + _restRotation * (pose.offset + pivot - turn * pivot));
    t.SetLocalRotation(_restRotation * turn);
    t.SetLocalScale(_restScale * pose.scale);
}

void CharacterPose::KeepShadowOnGround(bool bodyShown) {
    engine::Transform* shadow = _transfShadow.Get();
    if (!shadow) return;
    // Undo the pose for the shadow: flat under the body's middle, at the feet
    // (not down in the water with a swimmer), and up with a hop so that the
    // renderer draws it smaller and fainter.
    const engine::Transform& t = GetTransform();
    const engine::Quat inverse = Inverse(t.LocalRotation());
    const Vec3 scale = t.LocalScale();
    const Vec3 middle = t.LocalPosition() + t.LocalRotation() * (scale * Vec3(0, kBodyMiddle, 0));
    const float hop = std::max(0.0f, t.LocalPosition().y - _restPosition.y) * (1 - SmoothStep01(_lying));
    const Vec3 ground(middle.x, _restPosition.y + hop, middle.z);
    shadow->SetLocalPosition((inverse * (ground - t.LocalPosition())) / scale);
    shadow->SetLocalRotation(inverse);
    shadow->SetLocalScale(Vec3(1) / scale);
    // A character without a body shown (hiding in smoke) casts no shadow either.
    if (auto* look = shadow->Object().GetComponent<engine::Look>()) look->SetVisible(bodyShown);
}

BodyModel* CharacterPose::WornBody() const {
    const engine::SceneObject& bodies = Object();
    for (int i = 0; i < bodies.ChildCount(); ++i) {
        const engine::SceneObject& child = bodies.Child(i);
        if (!child.ActiveSelf()) continue;
        if (auto* body = child.GetComponent<BodyModel>()) return body;
    }
    return nullptr;
}
