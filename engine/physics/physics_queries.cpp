// The physics world's queries: rays (one, or many from one place through a
// gathered scope) and overlaps. The sweeps of a moving character are the
// character mover's (character_mover.cpp).

#include "engine/physics/physics_local.h"

#include <algorithm>

#include "engine/core/entry_guard.h"

namespace engine {

namespace {

bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The closest hit along a ray, among the candidates of the ray grid. Boxes, most
// of what blocks sight, get an exact slab test, which is many times faster than
// Bullet's iterative convex ray test; other shapes go through Bullet's own.
struct ClosestRay {
    ClosestRay(const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : from(from), to(to), mask(mask), includeTriggers(triggers) {}

    // Layer and trigger tests come first because neither Box nor Other makes them. An object
    // without a broadphase proxy has no layer bits to test and is skipped.
    void Consider(const btCollisionObject* object) {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        if (!proxy || !(proxy->m_collisionFilterGroup & static_cast<int>(mask.bits))) return;
        if (!includeTriggers && IsTriggerObject(object)) return;
        const btCollisionShape* shape = object->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE)
            Box(object, static_cast<const btBoxShape*>(shape));
        else
            Other(object, shape);
    }

    // Narrows the stretch from enter to leave until it lies between all three pairs of faces. On
    // one axis with half 1, o -3 and d 8, t0 is 0.25 and t1 is 0.5: the ray enters a quarter of
    // the way along, through the negative face.
    void Box(const btCollisionObject* object, const btBoxShape* box) {
        const btTransform& t = object->getWorldTransform();
        // A vector times this matrix is multiplied by the transpose, which for a rotation is the
        // inverse; the normal is turned back at the end with basis on the left.
        const btMatrix3x3& basis = t.getBasis();
        // The ray in the box's own frame.
        const btVector3 o = (from - t.getOrigin()) * basis;
        // Left at full length, so the t values are fractions of the whole ray and compare directly
        // with fraction.
        const btVector3 d = (to - from) * basis;
        const btVector3 half = box->getHalfExtentsWithMargin();
        float enter = 0, leave = 1;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            // The ray runs parallel to these faces, and dividing by d would be meaningless: either
            // it misses the box altogether or this axis sets no limit.
            if (std::abs(d[i]) < 1e-12f) {
                if (o[i] < -half[i] || o[i] > half[i]) return;
                continue;
            }
            float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
            float s = -1;
            // With d negative the positive face is met first, so the ends swap and the normal
            // points to the positive side.
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
            // The last axis to be entered is the face that is hit. If no t0 is above 0, the ray
            // starts inside or on the surface and axis stays -1.
            if (t0 > enter) {
                enter = t0;
                axis = i;
                sign = s;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        if (axis < 0 || enter >= fraction) return;  // starts inside: not a hit, as for every shape
        btVector3 localNormal(0, 0, 0);
        localNormal[axis] = sign;
        fraction = enter;
        hitObject = object;
        hitNormal = basis * localNormal;
    }

    void Other(const btCollisionObject* object, const btCollisionShape* shape) {
        btCollisionWorld::ClosestRayResultCallback single(from, to);
        // Starting from the best fraction so far lets Bullet drop farther hits early.
        single.m_closestHitFraction = fraction;
        btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                        btTransform(btQuaternion::getIdentity(), to),
                                        const_cast<btCollisionObject*>(object),  // Bullet reads it only
                                        shape,
                                        object->getWorldTransform(), single);
        if (single.hasHit() && single.m_closestHitFraction < fraction) {
            fraction = single.m_closestHitFraction;
            hitObject = object;
            hitNormal = single.m_hitNormalWorld;
        }
    }

    btVector3 from, to;
    LayerMask mask;
    bool includeTriggers;
    // Closest hit so far as a share of the ray. Both tests need a strictly smaller value, so a
    // shape met exactly at the end is no hit, and of two equal hits the first considered stays.
    float fraction = 1;
    const btCollisionObject* hitObject = nullptr;
    btVector3 hitNormal{0, 1, 0};
};

// Bullet asks needsCollision about each candidate, then calls addSingleResult for each contact
// point, so one collider can enter found several times. OverlapSphere removes the repeats.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const PhysicsWorld::Impl& impl, LayerMask mask, bool triggers)
        : impl(impl), includeTriggers(triggers) {
        m_collisionFilterMask = static_cast<int>(mask.bits);
    }
    // Only the other object's group is tested against the mask; Bullet's default would also apply
    // that object's own filter mask.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        return includeTriggers || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points where the shapes are near but still apart; a distance of 0 or
        // less is touching or overlapping.
        if (cp.getDistance() > 0) return 0;
        // The query object can come as either side of the pair.
        const btCollisionObject* other = w0->getCollisionObject() == &impl.queryObject ? w1->getCollisionObject()
                                                                                        : w0->getCollisionObject();
        if (auto* e = impl.EntryOf(other)) found.push_back(e);
        return 0;
    }
    const PhysicsWorld::Impl& impl;
    bool includeTriggers;
    std::vector<PhysicsWorld::Impl::Entry*> found;
};

// The ray spans maxDistance along a unit dir, so the fraction scales straight to metres: 0.25 of
// 20 is 5. A null hit asks only for yes or no.
bool FillHit(const PhysicsWorld::Impl& im, const ClosestRay& ray, Vec3 origin, Vec3 dir, float maxDistance, RayHit* hit) {
    if (!ray.hitObject) return false;
    if (hit) {
        PhysicsWorld::Impl::Entry* e = im.EntryOf(ray.hitObject);
        hit->distance = ray.fraction * maxDistance;
        hit->point = origin + dir * hit->distance;
        hit->normal = glm::normalize(FromBt(ray.hitNormal));
        hit->collider = e ? e->collider : nullptr;
        hit->object = e ? &e->collider->Object() : nullptr;
    }
    return true;
}


}  // namespace

bool PhysicsWorld::RayCast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RayHit* hit,
                           bool includeTriggers) const {
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0)
        return RefuseCall(nullptr, "PhysicsWorld", "RayCast",
                          ValueText(origin) + ", " + ValueText(direction) + ", " + ValueText(maxDistance),
                          "a finite origin and direction and a distance of 0 or more", "it hits nothing");
    const float length = glm::length(direction);
    // A direction too short to normalise, or a distance of 0, is a plain miss and not a refused
    // call.
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestRay ray(from, to, mask, includeTriggers);
    // This list belongs to the world and GatherRayScope fills it too, so although the method is
    // const, two such calls on one world must not overlap.
    impl_->rayGrid.Candidates(from, to, mask.bits, includeTriggers, impl_->rayCandidates);
    for (const btCollisionObject* candidate : impl_->rayCandidates) ray.Consider(candidate);
    return FillHit(*impl_, ray, origin, dir, maxDistance, hit);
}

namespace {

// Can a box seen from above reach into the fan's wedge? The wedge of a fan
// narrower than a half turn is where three half-planes through the apex meet
// (ahead, and inside each edge ray); a box wholly outside one of them cannot.
bool BoxMayMeetWedge(Vec3 apex, const RayFan& fan, Vec3 lo, Vec3 hi) {
    // From a half turn upward the three half-planes no longer describe the fan, so every box is
    // kept.
    if (fan.halfAngleDegrees >= 90) return true;
    const float yaw = fan.yawDegrees * kDegToRad, half = fan.halfAngleDegrees * kDegToRad;
    // Inward normals as (x, z), with yaw 0 facing +z. For a half angle of 30 the third is about
    // (-0.87, 0.5): a box with x 5 to 6 and z 1 to 2 from the apex scores at best -3.33 and is
    // dropped.
    const glm::vec2 inward[3] = {{std::sin(yaw), std::cos(yaw)},
                                 {std::cos(yaw - half), -std::sin(yaw - half)},
                                 {-std::cos(yaw + half), std::sin(yaw + half)}};
    const glm::vec2 corners[4] = {{lo.x - apex.x, lo.z - apex.z}, {hi.x - apex.x, lo.z - apex.z},
                                  {lo.x - apex.x, hi.z - apex.z}, {hi.x - apex.x, hi.z - apex.z}};
    // Keeps a box that just touches an edge from being lost to rounding.
    constexpr float kSlack = 1e-3f;
    for (const glm::vec2& n : inward) {
        // The corner farthest inward decides: if even that one lies behind the line, the whole box
        // does. Height is not tested.
        float most = -1e30f;
        for (const glm::vec2& c : corners) most = std::max(most, glm::dot(n, c));
        if (most < -kSlack) return false;
    }
    return true;
}

}  // namespace

// Gathers once what many rays from one origin may meet. The scope keeps copies of the bounds and
// raw object pointers, so use it before the shapes move or are removed. RayCast does not check
// directions against the fan; a ray outside it can miss shapes dropped here.
void PhysicsWorld::GatherRayScope(Vec3 origin, float reach, LayerMask mask, RayScope& scope, bool includeTriggers,
                                  RayFan fan) const {
    if (!IsFinite(origin) || !IsFinite(reach)) {
        RefuseCall(nullptr, "PhysicsWorld", "GatherRayScope", ValueText(origin) + ", " + ValueText(reach),
                   "a finite origin and reach", "the scope holds nothing, and its rays hit nothing");
        // With a reach of 0, later casts through this scope are cut to length 0 and return false;
        // the zero origin gives the grid lookup finite numbers.
        reach = 0;
        origin = {0, 0, 0};
    }
    scope.origin = origin;
    scope.reach = std::max(0.0f, reach);
    scope.mask = mask;
    scope.includeTriggers = includeTriggers;
    const btVector3 r(scope.reach, scope.reach, scope.reach);
    impl_->rayGrid.Within(ToBt(origin) - r, ToBt(origin) + r, mask.bits, includeTriggers, impl_->rayCandidates);
    scope.shapes.clear();
    for (const btCollisionObject* object : impl_->rayCandidates) {
        const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
        const Vec3 lo = FromBt(proxy->m_aabbMin), hi = FromBt(proxy->m_aabbMax);
        if (BoxMayMeetWedge(origin, fan, lo, hi)) scope.shapes.push_back({lo, hi, object});
    }
}

bool PhysicsWorld::RayCast(const RayScope& scope, Vec3 direction, float maxDistance, RayHit* hit) const {
    if (!IsFinite(direction) || std::isnan(maxDistance) || maxDistance < 0)
        return RefuseCall(nullptr, "PhysicsWorld", "RayCast", ValueText(direction) + ", " + ValueText(maxDistance),
                          "a finite direction and a distance of 0 or more", "it hits nothing");
    const float length = glm::length(direction);
    // Nothing beyond the reach was gathered on purpose, so longer rays are cut: with reach 10,
    // asking for 25 tests 10 metres. FillHit gets the cut length too, which keeps the reported
    // distance right.
    maxDistance = std::min(maxDistance, scope.reach);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(scope.origin), to = ToBt(scope.origin + dir * maxDistance);
    ClosestRay ray(from, to, scope.mask, scope.includeTriggers);
    // A cheap test against the stored bounds spares most shapes the exact test in Consider.
    const RaySegment segment(from, to);
    for (const RayScope::Shape& shape : scope.shapes)
        if (segment.Meets(ToBt(shape.lo), ToBt(shape.hi))) ray.Consider(static_cast<const btCollisionObject*>(shape.handle));
    return FillHit(*impl_, ray, scope.origin, dir, maxDistance, hit);
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                 bool includeTriggers) const {
    // Cleared before the checks, so a refused call or a radius of 0 leaves an empty list and not
    // old results.
    out.clear();
    if (!IsFinite(center) || !IsFiniteNonNegative(radius)) {
        RefuseCall(nullptr, "PhysicsWorld", "OverlapSphere", ValueText(center) + ", " + ValueText(radius),
                   "a finite centre and a radius of 0 or more", "it finds nothing");
        return;
    }
    if (!(radius > 0)) return;
    Impl& im = *impl_;
    // The query sphere and object are shared by the world and changed on each call, so overlap
    // queries on one world must run one after another.
    im.querySphere.setUnscaledRadius(radius);
    im.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector(im, mask, includeTriggers);
    im.dynamics.contactTest(&im.queryObject, collector);
    // One entry per collider, in a fixed order.
    std::sort(collector.found.begin(), collector.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    // unique drops only neighbouring repeats and so needs the sort: ids 3, 7, 3 become 3, 3, 7 and
    // then 3, 7.
    collector.found.erase(std::unique(collector.found.begin(), collector.found.end()), collector.found.end());
    for (auto* e : collector.found) out.push_back(e->collider);
}

// Builds a new vector on each call; the form above lets frequent callers reuse their own.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, bool includeTriggers) const {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, mask, out, includeTriggers);
    return out;
}
}  // namespace engine
