#pragma once
// Makes a character move like it lives: it poses the Bodies object (never the
// character itself, nor anything the game reads) from the character's animation
// controller each late tick. Idle: breathing; IsMove: a bobbing walk with a
// waddle; IsRun: a faster bob and a forward lean; IsSwim: sunk to the shoulders
// with a slow sway; "Death": lying on its back; "Win": happy hops; "Revival":
// one spin, then back to idle. Poses blend into each other, and all of it runs
// on game time, only while the world is drawn.

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/io/fields.h"

class BodyModel;

class CharacterPose : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<CharacterPose>& f) {
        f.Add("_aniCharacter", &CharacterPose::_aniCharacter);
        f.Add("_transfShadow", &CharacterPose::_transfShadow);
        f.Add("_swimDepth", &CharacterPose::_swimDepth);
        f.Add("_lieHeight", &CharacterPose::_lieHeight);
        f.Add("_lieTime", &CharacterPose::_lieTime);
        f.Add("_spinTime", &CharacterPose::_spinTime);
        f.Add("_blendTime", &CharacterPose::_blendTime);
    }

protected:
    void OnCreate() override;
    void OnLateTick() override;

private:
    struct Pose {
        engine::Vec3 offset{0, 0, 0};  // metres
        engine::Vec3 turn{0, 0, 0};    // pitch, yaw, roll in degrees, about the feet
        engine::Vec3 scale{1, 1, 1};
    };
    void Advance(double now, float dt);  // now: game time in seconds
    Pose Compose(double now) const;
    void Apply(const Pose& pose);
    void KeepShadowOnGround(bool bodyShown);
    BodyModel* WornBody() const;

    engine::Ref<engine::Animator> _aniCharacter;  // empty: the one on the character
    engine::Ref<engine::Transform> _transfShadow;  // the blob that stays flat on the ground
    float _swimDepth = 0.75f;   // metres the body sinks while swimming
    float _lieHeight = 0.34f;   // metres from the ground to the middle of a lying body
    float _lieTime = 0.3f;      // seconds to lie down or get up
    float _spinTime = 0.6f;     // seconds of the revival spin
    float _blendTime = 0.15f;   // seconds for a change of gait to take hold (most of it)

    // Gait weights, summing to 1: idle, walk, run, swim.
    float _gait[4] = {1, 0, 0, 0};
    float _lying = 0;  // 0 standing .. 1 lying down
    float _cheer = 0;  // 0 .. 1 hopping for the win
    float _stroke = 0; // 0 .. 1 swimming somewhere (leaning into it)
    float _stride = 0; // radians, advanced by the gait's step rate
    double _spinStart = -1;
    int _plays = -1;
    engine::Vec3 _restPosition{0, 0, 0};
    engine::Quat _restRotation{1, 0, 0, 0};
    engine::Vec3 _restScale{1, 1, 1};
};
