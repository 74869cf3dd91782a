#pragma once
// The character mover: an upright capsule moved by collide-and-slide on swept
// shapes. It climbs steps up to `stepOffset` and slopes up to `slopeLimit`,
// slides along walls, never passes through them however fast it goes, and tells
// the components of its object about every collider it touches while moving
// (OnMoverHit). Other colliders see it as a kinematic capsule: it raises
// collision and trigger callbacks like any character.

#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"

namespace engine {

class CharacterMover : public CapsuleCollider {
public:
    enum Touch : int { kNone = 0, kSides = 1, kAbove = 2, kBelow = 4 };

    CharacterMover();

    // Moves by `motion` (metres) as far as the world allows; returns Touch bits.
    int Move(Vec3 motion);
    // Moves at `velocity` (metres per second) for this step: the vertical part is
    // ignored and gravity applied instead. True when it ends on the ground.
    bool SimpleMove(Vec3 velocity);

    bool IsGrounded() const { return grounded_; }
    Vec3 Velocity() const { return velocity_; }  // of the last move
    float StepOffset() const { return stepOffset_; }
    float SlopeLimit() const { return slopeLimit_; }
    float SkinWidth() const { return skinWidth_; }

    static void DescribeFields(RecordFields<CharacterMover>& f) {
        f.Inherit<CapsuleCollider>();
        f.Add("stepOffset", &CharacterMover::stepOffset_);
        f.Add("slopeLimit", &CharacterMover::slopeLimit_);
        f.Add("skinWidth", &CharacterMover::skinWidth_);
    }

private:
    struct Sweep {
        bool hit = false;
        float fraction = 1;
        Vec3 point, normal;
        Collider* collider = nullptr;
    };
    struct Landing {
        Vec3 position;
        bool grounded = false;
        float groundY = 0;  // height of the point it stands on
        int touch = kNone;
    };
    Sweep Cast(Vec3 from, Vec3 to) const;
    Landing Travel(Vec3 position, Vec3 motion, float lift);
    Vec3 SlideAlong(Vec3 position, Vec3 motion, int& touch);
    Vec3 Depenetrate(Vec3 position) const;
    void Record(const Sweep& s, Vec3 direction, float length);
    bool Walkable(Vec3 normal) const;
    Vec3 GroundNormal(const Sweep& s, Vec3 shapeCenter) const;
    Vec3 ShapeCenter() const;
    void PlaceShapeAt(Vec3 center);

    float stepOffset_ = 0.3f;   // metres
    float slopeLimit_ = 45;     // degrees
    float skinWidth_ = 0.02f;   // metres kept between the capsule and what it touches

    bool grounded_ = false;
    float fallSpeed_ = 0;       // metres per second downwards, while in the air
    Vec3 velocity_{0, 0, 0};
    std::vector<MoverHit> hits_;
};

}  // namespace engine
