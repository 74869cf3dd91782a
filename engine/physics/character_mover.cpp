/*
 * Moves a capsule through the Bullet world by sweeping its shape and sliding along what it meets,
 * rather than by forces. Move first pushes the capsule out of overlaps, lets Travel lift, slide
 * and lower it, pushes it out again, places the object and only then reports the hits. Whether the
 * last move ended on the ground decides if the next one may step up or snap down, so grounded_
 * must not change until Travel is done. SimpleMove adds a fall speed of its own and goes through
 * Move. Lengths and positions inside a move refer to the capsule's centre, not the object's
 * origin.
 */
#include "engine/physics/character_mover.h"

#include <cmath>

#include "engine/core/entry_guard.h"
#include "engine/core/world.h"
#include "engine/physics/physics_local.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;

using Entry = PhysicsWorld::Impl::Entry;

// Objects without contact response, such as triggers, do not block the capsule, and neither does
// its own body.
bool SolidOther(const btCollisionObject* other, const btCollisionObject* self) {
    return other != self && !(other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

// Both sides must accept each other's layer. A capsule without a broadphase handle meets nothing.
bool LayersMeet(const btBroadphaseProxy* proxy, const btCollisionObject* self) {
    const btBroadphaseProxy* mine = self->getBroadphaseHandle();
    return mine && (proxy->m_collisionFilterGroup & mine->m_collisionFilterMask) &&
           (mine->m_collisionFilterGroup & proxy->m_collisionFilterMask);
}

// The closest solid thing in the way, ignoring what the capsule moves away from.
struct MoverSweep : btCollisionWorld::ClosestConvexResultCallback {
    // The direction is normalized, so from and to must differ; Cast returns early for a motion too
    // short for that.
    MoverSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self(self), direction((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayersMeet(proxy, self) && SolidOther(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A face pointing along the motion, or exactly parallel to it, is no obstacle. Returning
        // the unchanged fraction lets the sweep go on looking; without this, a capsule touching a
        // wall could be held by it while leaving or sliding along.
        if (n.dot(direction) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const btCollisionObject* self;
    btVector3 direction;
};

// How far, and which way, the capsule must move to stand free.
struct Penetrations : btCollisionWorld::ContactResultCallback {
    explicit Penetrations(const btCollisionObject* self) : self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayersMeet(proxy, self) && SolidOther(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float depth = -cp.getDistance();
        if (depth <= 1e-4f) return 0;
        // Bullet's normal points from the second object towards the first, so it is turned round
        // when the capsule is the second. The push must always lead the capsule out.
        const btVector3 n = w0->getCollisionObject() == self ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        // Add only what the push so far does not already cover along this normal.
        const float covered = push.dot(n);
        // Two contacts on one wall, 0.3 and 0.5 deep, give a push of 0.5 and not 0.8, since the
        // second adds only 0.2. A contact at right angles is covered by nothing and adds its full
        // depth.
        if (depth > covered) push += n * (depth - covered);
        return 0;
    }
    const btCollisionObject* self;
    btVector3 push{0, 0, 0};
};

// The face under a point, for telling the top of a step from its edge.
struct SurfaceRay : btCollisionWorld::ClosestRayResultCallback {
    SurfaceRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestRayResultCallback(from, to), self(self) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return LayersMeet(proxy, self) && SolidOther(static_cast<const btCollisionObject*>(proxy->m_clientObject), self);
    }
    const btCollisionObject* self;
};

}  // namespace

CharacterMover::CharacterMover() {
    radius_ = 0.4f;
    height_ = 1.8f;
    center_ = {0, 0.9f, 0};
}

// For a limit of 45 degrees the normal's y must reach about 0.707: a 30 degree ramp (0.866)
// passes, a 60 degree one (0.5) does not. The small tolerance keeps a slope right at the limit
// from flickering between the two.
bool CharacterMover::Walkable(Vec3 normal) const { return normal.y >= std::cos(slopeLimit_ * kDegToRad) - 1e-4f; }

Vec3 CharacterMover::ShapeCenter() const {
    const PhysicsWorld* pw = PhysicsWorld::Of(GetWorld());
    const Entry* self = pw ? PhysicsInternals::Of(*pw).EntryOf(*this) : nullptr;
    const Transform& t = GetTransform();
    // The physics entry's centre includes the object's scale; the plain field is used only while
    // there is no entry. PlaceShapeAt does the reverse and must use the same offset.
    return t.Position() + t.Rotation() * (self ? self->scaledCenter : center_);
}

// Needs a physics world, which Move checks before any sweep. With no entry, or a motion shorter
// than 1e-7, the result is no hit. The sweep uses no rotation, so the capsule stays upright
// however the object is turned.
CharacterMover::Sweep CharacterMover::Cast(Vec3 from, Vec3 to) const {
    Sweep result;
    PhysicsWorld::Impl& im = PhysicsInternals::Of(*PhysicsWorld::Of(GetWorld()));
    const Entry* self = im.EntryOf(*this);
    if (!self || glm::length(to - from) < 1e-7f) return result;
    const btVector3 a = ToBt(from), b = ToBt(to);
    MoverSweep callback(a, b, self->object.get());
    const btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
    im.dynamics.convexSweepTest(static_cast<const btConvexShape*>(self->shape.get()), start, end, callback);
    if (!callback.hasHit()) return result;
    result.hit = true;
    result.fraction = callback.m_closestHitFraction;
    result.point = FromBt(callback.m_hitPointWorld);
    result.normal = Normalized(FromBt(callback.m_hitNormalWorld));
    // A hit object without an entry still blocks the way but has no collider, and Record leaves it
    // out.
    if (Entry* e = im.EntryOf(callback.m_hitCollisionObject)) result.collider = e->collider;
    return result;
}

Vec3 CharacterMover::GroundNormal(const Sweep& s, Vec3 shapeCenter) const {
    // A capsule resting on an edge meets it with a slanted normal; the face just
    // inside the edge tells whether it stands on a step or on a slope.
    if (Walkable(s.normal)) return s.normal;
    PhysicsWorld::Impl& im = PhysicsInternals::Of(*PhysicsWorld::Of(GetWorld()));
    const Entry* self = im.EntryOf(*this);
    if (!self) return s.normal;
    // The probe starts 0.02 beyond the contact, away from the capsule's axis, and runs from 0.05
    // above it to 0.05 below. On a step's edge it meets the flat top, which is walkable; on a
    // steep slope it meets the same slope again. If it meets nothing, the swept normal stands.
    const Vec3 onward = Normalized(Vec3(s.point.x - shapeCenter.x, 0, s.point.z - shapeCenter.z));
    const Vec3 from = s.point + onward * 0.02f + Vec3(0, 0.05f, 0);
    const btVector3 a = ToBt(from), b = ToBt(from - Vec3(0, 0.1f, 0));
    SurfaceRay ray(a, b, self->object.get());
    im.dynamics.rayTest(a, b, ray);
    return ray.hasHit() ? Normalized(FromBt(ray.m_hitNormalWorld)) : s.normal;
}

void CharacterMover::Record(const Sweep& s, Vec3 direction, float length) {
    if (!s.collider) return;
    // The length is that of the sweep that was tried, not the distance covered before the hit.
    hits_.push_back({Ref<Collider>(s.collider), Ref<SceneObject>(&s.collider->Object()), s.point, s.normal, direction, length});
}

// Each pass sweeps what is left of the motion, stops at the first obstacle and turns the rest
// along it, so a corner is handled by the next pass. Motion still left after the last pass is
// dropped. The touch flags are added to those the caller already has.
Vec3 CharacterMover::SlideAlong(Vec3 position, Vec3 motion, int& touch) {
    Vec3 remaining = motion;
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = glm::length(remaining);
        if (length < 1e-6f) break;
        const Vec3 direction = remaining / length;
        const Sweep s = Cast(position, position + remaining);
        if (!s.hit) {
            position += remaining;
            break;
        }
        // Stops a skin width short, so that the next sweep does not begin in contact. With length
        // 1, a hit at 0.5 and a skin of 0.02, it travels 0.48; a hit closer than the skin gives 0,
        // never a step back.
        const float travel = std::max(0.0f, s.fraction * length - skinWidth_);
        position += direction * travel;
        Record(s, direction, length);
        // These limits only sort the contact for the caller, at about 45 degrees from the
        // vertical. What can be walked on is decided by slopeLimit_.
        touch |= s.normal.y > 0.7f ? kBelow : s.normal.y < -0.7f ? kAbove : kSides;

        const Vec3 left = remaining - direction * travel;
        const Vec3 n = s.normal;
        if (Walkable(n) || (n.y > 0 && left.y < 0)) {
            remaining = left - n * glm::dot(left, n);  // along the surface: up ramps, down steep slopes
        } else {
            // A wall or a slope too steep to climb: slide sideways, never upwards.
            Vec3 flat{n.x, 0, n.z};
            // Only the normal's horizontal part is used, so a steep face cannot turn forward
            // motion into a climb. A nearly vertical normal, as of a ceiling, has no such part and
            // is used as it is.
            flat = glm::length(flat) > 1e-5f ? glm::normalize(flat) : n;
            remaining = left - flat * glm::dot(left, flat);
            // Motion can already point upwards after a ramp; on meeting a wall that part is
            // dropped.
            if (remaining.y > 0 && n.y >= 0) remaining.y = 0;
        }
        // Also ends a head-on hit, where nothing is left, and a sharp corner, where the second
        // wall would send the capsule back and make it jitter.
        if (glm::dot(remaining, motion) <= 0) break;  // no turning back within one move
    }
    return position;
}

// Each round puts the Bullet object at the trial position, since the contact test reads its place
// from there, and adds the push found. Leaving one overlap can cause another, hence the rounds.
// The scene object itself does not move here; Move follows up with PlaceShapeAt.
Vec3 CharacterMover::Depenetrate(Vec3 position) const {
    PhysicsWorld::Impl& im = PhysicsInternals::Of(*PhysicsWorld::Of(GetWorld()));
    const Entry* self = im.EntryOf(*this);
    if (!self) return position;
    btCollisionObject* object = self->object.get();
    for (int i = 0; i < kDepenetrationIterations; ++i) {
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));
        Penetrations found(object);
        im.dynamics.contactTest(object, found);
        if (found.push.length2() < 1e-10f) break;
        position += FromBt(found.push);
    }
    return position;
}

void CharacterMover::PlaceShapeAt(Vec3 center) {
    PhysicsWorld::Impl& im = PhysicsInternals::Of(*PhysicsWorld::Of(GetWorld()));
    Entry* self = im.EntryOf(*this);
    Transform& t = GetTransform();
    t.SetPosition(center - t.Rotation() * (self ? self->scaledCenter : center_));
    if (self) im.Sync(*self);
}

int CharacterMover::Move(Vec3 motion) {
    if (!IsFinite(motion)) {
        RefuseCall(&Object(), "CharacterMover", "Move", ValueText(motion), "a finite motion", "the character stays put");
        return kNone;
    }
    PhysicsWorld* pw = PhysicsWorld::Of(GetWorld());
    const Entry* self = pw ? PhysicsInternals::Of(*pw).EntryOf(*this) : nullptr;
    if (!IsShown() || !self) return kNone;  // a hidden or disabled mover stays put
    hits_.clear();
    const Vec3 start = ShapeCenter();
    const Vec3 free = Depenetrate(start);
    const auto* capsule = static_cast<const btCapsuleShape*>(self->shape.get());
    // The half height covers only the cylinder, so the radius is added to reach the foot: 0.5 and
    // 0.4 put it 0.9 below the centre.
    const float footStart = free.y - (capsule->getHalfHeight() + capsule->getRadius());

    const bool walking = glm::length(Vec3(motion.x, 0, motion.z)) > 1e-6f;
    // Stepping up needs both ground underfoot from the last move and some horizontal motion, so a
    // capsule in the air or standing still is not lifted.
    Landing landing = Travel(free, motion, grounded_ && walking ? stepOffset_ : 0.0f);
    // With a step of 0.3 and the foot at 0, ground above 0.32 is refused. The second try starts
    // from the same place without the lift, and the first try's hits are dropped so that they are
    // not reported.
    if (landing.grounded && landing.groundY > footStart + stepOffset_ + 0.02f) {
        // The lift carried it onto something higher than a step: walk into it instead.
        hits_.clear();
        landing = Travel(free, motion, 0.0f);
    }
    grounded_ = landing.grounded;
    const Vec3 position = Depenetrate(landing.position);
    PlaceShapeAt(position);
    const float dt = DeltaTime();
    // Measured from where the capsule really went, including any push out of overlaps: running
    // straight into a wall gives about zero, whatever motion was asked for.
    velocity_ = dt > 0 ? (position - start) / dt : Vec3(0, 0, 0);

    // Callbacks last: they may push, catch or move anything.
    const std::vector<MoverHit> hits = std::move(hits_);
    hits_.clear();
    for (const MoverHit& hit : hits) {
        // An earlier callback may have destroyed the object that was hit.
        if (!hit.object) continue;
        SceneObject& object = Object();
        // By index, with the size read again each time, because a callback may add or remove
        // components during the loop.
        for (size_t i = 0; i < object.Components().size(); ++i) {
            Component& c = *object.Components()[i];
            if (c.IsShown()) GetWorld().SafeCall(c, "mover hit", [&] { c.OnMoverHit(hit); });
        }
    }
    return landing.touch;
}

CharacterMover::Landing CharacterMover::Travel(Vec3 position, Vec3 motion, float lift) {
    Landing out;
    const Vec3 horizontal{motion.x, 0, motion.z};
    float climbed = 0;
    if (lift > 0) {
        // Lift by the step height first, so that low steps are walked over.
        const Sweep up = Cast(position, position + Vec3(0, lift, 0));
        // Under a low ceiling the lift ends a skin width below it. What was really climbed is
        // remembered, because the way down must take back exactly that.
        climbed = up.hit ? std::max(0.0f, up.fraction * lift - skinWidth_) : lift;
        position.y += climbed;
    }
    position = SlideAlong(position, horizontal, out.touch);
    if (motion.y > 0) position = SlideAlong(position, Vec3(0, motion.y, 0), out.touch);

    // Down again: the lift, the fall asked for, and while walking on the ground a
    // snap that keeps the capsule on it going down ramps and steps.
    const float fall = std::max(0.0f, -motion.y);
    // An upward motion turns the snap off, or a jump would be pulled back to the ground at once.
    const float snap = (grounded_ && motion.y <= 0) ? stepOffset_ : 0.0f;
    // Walking on the level with a lift of 0.3 looks down 0.6: 0.3 takes back the lift and 0.3
    // reaches for lower ground.
    const float down = climbed + fall + snap;
    if (down > 0) {
        const Sweep s = Cast(position, position - Vec3(0, down, 0));
        if (s.hit && Walkable(GroundNormal(s, position))) {
            position.y -= std::max(0.0f, s.fraction * down - skinWidth_);
            out.grounded = true;
            out.groundY = s.point.y;
            out.touch |= kBelow;
            Record(s, Vec3(0, -1, 0), down);
        } else if (s.hit) {
            // On ground too steep to stand on, the snap must not pull the capsule down. With 0.3
            // climbed, a fall of 0.1 and contact after 0.25, it drops 0.25 and the other 0.15 goes
            // into sliding down the slope.
            const float drop = std::min(std::max(0.0f, s.fraction * down - skinWidth_), climbed + fall);
            position.y -= drop;
            Record(s, Vec3(0, -1, 0), down);
            position = SlideAlong(position, Vec3(0, -(climbed + fall - drop), 0), out.touch);
        } else {
            position.y -= climbed + fall;  // nothing below within reach: the snap does not apply
        }
    }
    out.position = position;
    return out;
}

bool CharacterMover::SimpleMove(Vec3 velocity) {
    if (!IsFinite(velocity)) {
        RefuseCall(&Object(), "CharacterMover", "SimpleMove", ValueText(velocity), "a finite velocity",
                   "the character stays put");
        return grounded_;
    }
    const float dt = DeltaTime();
    const PhysicsWorld* pw = PhysicsWorld::Of(GetWorld());
    const float gravity = pw ? -pw->Gravity().y : 9.81f;
    // Uses the ground state left by the previous move, so falling starts in the call after the
    // ground is lost. At 0.02 s a step and 9.81 gravity the speed grows by about 0.196 each call.
    // On the ground it is zero, and the snap in Travel holds the capsule down.
    fallSpeed_ = grounded_ ? 0.0f : fallSpeed_ + gravity * dt;
    // The vertical part of the given velocity is ignored; only the fall speed moves the capsule up
    // or down.
    Move(Vec3(velocity.x * dt, -fallSpeed_ * dt, velocity.z * dt));
    return grounded_;
}

}  // namespace engine
