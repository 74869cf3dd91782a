#include "engine/physics/physics_local.h"

#include <algorithm>

#include "engine/core/entry_guard.h"
#include "engine/core/log.h"
#include "engine/physics/character_mover.h"

namespace engine {

namespace {

constexpr float kTouching = 0.03f;  // contact points this close count as touching

bool IsTriggerObject(const btCollisionObject* o) {
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

// The closest hit along a ray, among the candidates of the ray grid. Boxes, most
// of what blocks sight, get an exact slab test, which is many times faster than
// Bullet's iterative convex ray test; other shapes go through Bullet's own.
struct ClosestRay {
    ClosestRay(const btVector3& from, const btVector3& to, LayerMask mask, bool triggers)
        : from(from), to(to), mask(mask), includeTriggers(triggers) {}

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

    void Box(const btCollisionObject* object, const btBoxShape* box) {
        const btTransform& t = object->getWorldTransform();
        const btMatrix3x3& basis = t.getBasis();
        // The ray in the box's own frame.
        const btVector3 o = (from - t.getOrigin()) * basis;
        const btVector3 d = (to - from) * basis;
        const btVector3 half = box->getHalfExtentsWithMargin();
        float enter = 0, leave = 1;
        int axis = -1;
        float sign = 0;
        for (int i = 0; i < 3; ++i) {
            if (std::abs(d[i]) < 1e-12f) {
                if (o[i] < -half[i] || o[i] > half[i]) return;
                continue;
            }
            float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
            float s = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                s = 1;
            }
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
    float fraction = 1;
    const btCollisionObject* hitObject = nullptr;
    btVector3 hitNormal{0, 1, 0};
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    OverlapCollector(const PhysicsWorld::Impl& impl, LayerMask mask, bool triggers)
        : impl(impl), includeTriggers(triggers) {
        m_collisionFilterMask = static_cast<int>(mask.bits);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterGroup & m_collisionFilterMask)) return false;
        return includeTriggers || !IsTriggerObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObject* other = w0->getCollisionObject() == &impl.queryObject ? w1->getCollisionObject()
                                                                                        : w0->getCollisionObject();
        if (auto* e = impl.EntryOf(other)) found.push_back(e);
        return 0;
    }
    const PhysicsWorld::Impl& impl;
    bool includeTriggers;
    std::vector<PhysicsWorld::Impl::Entry*> found;
};

// Layers that do not collide never pair up, and neither do two things that never move.
struct PairFilter : btOverlapFilterCallback {
    static bool Fixed(const btBroadphaseProxy* p) {
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        return o->isStaticObject() && !o->isKinematicObject();
    }
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) || !(b->m_collisionFilterGroup & a->m_collisionFilterMask))
            return false;
        return !(Fixed(a) && Fixed(b));
    }
};

PairFilter gPairFilter;

using Entry = PhysicsWorld::Impl::Entry;

// A pair whose contacts matter: a body that physics moves needs them to move,
// triggers tell their listeners, and the rest only if a component on either
// object reads collisions with the other's tag.
bool ContactsWanted(const Entry& a, const Entry& b) {
    using Kind = PhysicsWorld::Impl::Kind;
    if (a.kind == Kind::Dynamic || b.kind == Kind::Dynamic) return true;
    if (a.collider->IsTrigger() || b.collider->IsTrigger()) return true;
    return (a.reads & b.tagBit) || (b.reads & a.tagBit);
}

// Bullet works out the contacts of a pair here, every step: skipped for pairs
// that nothing reads (a character's capsule along the walls it passes).
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const Entry*>(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getUserPointer());
    const auto* b = static_cast<const Entry*>(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getUserPointer());
    if (a && b && !ContactsWanted(*a, *b)) return;
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace

PhysicsWorld::Impl::Impl() {
    dynamics.setGravity({0, -9.81f, 0});
    dynamics.getPairCache()->setOverlapFilterCallback(&gPairFilter);
    dispatcher.setNearCallback(NearCallback);
    queryObject.setCollisionShape(&querySphere);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& [collider, entry] : byCollider) dynamics.removeCollisionObject(entry->object.get());
}

btTransform PhysicsWorld::Impl::ShapeTransform(const Entry& entry) {
    const Transform& t = entry.collider->GetTransform();
    const Quat rotation = t.Rotation();
    return btTransform(ToBt(rotation), ToBt(t.Position() + rotation * entry.scaledCenter));
}

void PhysicsWorld::Impl::Sync(Entry& entry) {
    if (entry.kind == Kind::Static && !entry.moves) {
        entry.moves = true;
        rayGrid.MarkMoving(entry.object.get());
    }
    entry.object->setWorldTransform(ShapeTransform(entry));
    dynamics.updateSingleAabb(entry.object.get());
    entry.version = entry.collider->GetTransform().Version();
}

PhysicsWorld::PhysicsWorld(World& world, const ProjectSettings& settings)
    : world_(world), settings_(settings), impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& InstallPhysics(World& world, const ProjectSettings& settings) {
    if (PhysicsWorld* existing = PhysicsWorld::Of(world)) return *existing;
    return world.AddSystem<PhysicsWorld>(world, settings);
}

Vec3 PhysicsWorld::Gravity() const { return FromBt(impl_->dynamics.getGravity()); }
void PhysicsWorld::SetGravity(Vec3 gravity) { impl_->dynamics.setGravity(ToBt(gravity)); }
size_t PhysicsWorld::ColliderCount() const { return impl_->byCollider.size(); }
uint64_t PhysicsWorld::ColliderSetVersion() const { return impl_->setVersion; }

// ---- colliders in and out ----

static std::unique_ptr<btCollisionShape> MakeShape(const Collider& c, Vec3 scale, std::unique_ptr<btTriangleMesh>& mesh) {
    const Vec3 s = glm::abs(scale);
    switch (c.GetShape()) {
        case Collider::Shape::Box: {
            const Vec3 half = static_cast<const BoxCollider&>(c).Size() * s * 0.5f;
            return std::make_unique<btBoxShape>(ToBt(glm::max(half, Vec3(0.001f))));
        }
        case Collider::Shape::Sphere:
            return std::make_unique<btSphereShape>(
                std::max(0.001f, static_cast<const SphereCollider&>(c).Radius() * std::max({s.x, s.y, s.z})));
        case Collider::Shape::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            const float r = std::max(0.001f, cap.Radius() * std::max(s.x, s.z));
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, cap.Height() * s.y - 2 * r));
        }
        case Collider::Shape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            mesh = std::make_unique<btTriangleMesh>();
            const auto& v = m.Vertices();
            const auto& t = m.Triangles();
            for (size_t i = 0; i + 2 < t.size(); i += 3)
                mesh->addTriangle(ToBt(v[static_cast<size_t>(t[i])] * scale), ToBt(v[static_cast<size_t>(t[i + 1])] * scale),
                                  ToBt(v[static_cast<size_t>(t[i + 2])] * scale));
            if (mesh->getNumTriangles() == 0) return std::make_unique<btSphereShape>(0.001f);
            return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        }
    }
    return nullptr;
}

void PhysicsWorld::Register(Collider& collider) {
    Unregister(collider);
    Impl& im = *impl_;
    auto entry = std::make_unique<Impl::Entry>();
    entry->collider = &collider;
    entry->id = im.nextId++;
    ++im.setVersion;
    const Transform& t = collider.GetTransform();
    Vec3 scale{1, 1, 1};
    for (const SceneObject* o = &collider.Object(); o; o = o->Parent()) scale *= o->GetTransform().LocalScale();
    entry->scaledCenter = collider.Center() * scale;
    entry->shape = MakeShape(collider, scale, entry->mesh);

    PhysicsBody* body = collider.AttachedBody();
    const bool isMover = dynamic_cast<CharacterMover*>(&collider) != nullptr;
    if (isMover || (body && body->IsKinematic()))
        entry->kind = Impl::Kind::Kinematic;
    else if (body && !collider.IsTrigger() && collider.GetShape() != Collider::Shape::Mesh)
        entry->kind = Impl::Kind::Dynamic;
    else
        entry->kind = Impl::Kind::Static;
    if (body && body->IsDynamic() && collider.GetShape() == Collider::Shape::Mesh)
        log::Warning("'" + collider.Object().Path() + "': a mesh collider cannot move with a dynamic body; it stays put");

    btCollisionObject* object = nullptr;
    if (entry->kind == Impl::Kind::Static) {
        entry->object = std::make_unique<btCollisionObject>();
        entry->object->setCollisionShape(entry->shape.get());
        object = entry->object.get();
    } else {
        const float mass = entry->kind == Impl::Kind::Dynamic ? std::max(0.001f, body->Mass()) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) entry->shape->calculateLocalInertia(mass, inertia);
        auto rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, entry->shape.get(), inertia));
        entry->rigid = rigid.get();
        if (entry->kind == Impl::Kind::Kinematic) {
            rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rigid->setActivationState(DISABLE_DEACTIVATION);
        } else {
            if (body->FreezesRotation()) rigid->setAngularFactor(0);
            rigid->setDamping(body->Drag(), 0.05f);
        }
        entry->object = std::move(rigid);
        object = entry->object.get();
    }
    if (collider.IsTrigger())
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    object->setUserPointer(entry.get());
    object->setWorldTransform(Impl::ShapeTransform(*entry));
    entry->version = t.Version();

    const int layer = collider.Object().Layer();
    const int group = static_cast<int>(1u << static_cast<unsigned>(layer));
    const int mask = static_cast<int>(settings_.collidesWith[static_cast<size_t>(layer)]);
    if (entry->rigid) {
        im.dynamics.addRigidBody(entry->rigid, group, mask);
        if (entry->kind == Impl::Kind::Dynamic) {
            if (!body->UsesGravity()) {
                entry->rigid->setFlags(entry->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                entry->rigid->setGravity({0, 0, 0});
            }
            entry->rigid->setLinearVelocity(ToBt(body->pendingVelocity_));
        }
    } else {
        im.dynamics.addCollisionObject(object, group, mask);
    }
    im.rayGrid.Add(object, static_cast<uint32_t>(group), collider.IsTrigger(), entry->kind != Impl::Kind::Static);
    im.byId[entry->id] = entry.get();
    im.byCollider[&collider] = std::move(entry);
}

void PhysicsWorld::Unregister(Collider& collider) {
    Impl& im = *impl_;
    auto it = im.byCollider.find(&collider);
    if (it == im.byCollider.end()) return;
    Impl::Entry& e = *it->second;
    if (e.rigid && e.kind == Impl::Kind::Dynamic)
        if (PhysicsBody* body = collider.AttachedBody()) body->pendingVelocity_ = FromBt(e.rigid->getLinearVelocity());
    ++im.setVersion;
    im.rayGrid.Remove(e.object.get());
    im.dynamics.removeCollisionObject(e.object.get());
    std::erase_if(im.contacts, [&](const Impl::Contact& c) { return c.a == e.id || c.b == e.id; });
    im.byId.erase(e.id);
    im.byCollider.erase(it);
}

void PhysicsWorld::RefreshObject(SceneObject& object) {
    for (Collider* c : object.GetComponents<Collider>())
        if (impl_->EntryOf(*c)) Register(*c);
}

Vec3 PhysicsWorld::BodyVelocity(const PhysicsBody& body) const {
    for (Collider* c : body.Object().GetComponents<Collider>())
        if (const auto* e = impl_->EntryOf(*c); e && e->rigid) return FromBt(e->rigid->getLinearVelocity());
    return body.pendingVelocity_;
}

void PhysicsWorld::SetBodyVelocity(PhysicsBody& body, Vec3 velocity) {
    body.pendingVelocity_ = velocity;
    for (Collider* c : body.Object().GetComponents<Collider>())
        if (auto* e = impl_->EntryOf(*c); e && e->rigid && e->kind == Impl::Kind::Dynamic) {
            e->rigid->setLinearVelocity(ToBt(velocity));
            e->rigid->activate(true);
        }
}

// ---- queries ----

namespace {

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
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
    ClosestRay ray(from, to, mask, includeTriggers);
    impl_->rayGrid.Candidates(from, to, mask.bits, includeTriggers, impl_->rayCandidates);
    for (const btCollisionObject* candidate : impl_->rayCandidates) ray.Consider(candidate);
    return FillHit(*impl_, ray, origin, dir, maxDistance, hit);
}

namespace {

// Can a box seen from above reach into the fan's wedge? The wedge of a fan
// narrower than a half turn is where three half-planes through the apex meet
// (ahead, and inside each edge ray); a box wholly outside one of them cannot.
bool BoxMayMeetWedge(Vec3 apex, const RayFan& fan, Vec3 lo, Vec3 hi) {
    if (fan.halfAngleDegrees >= 90) return true;
    const float yaw = glm::radians(fan.yawDegrees), half = glm::radians(fan.halfAngleDegrees);
    const glm::vec2 inward[3] = {{std::sin(yaw), std::cos(yaw)},
                                 {std::cos(yaw - half), -std::sin(yaw - half)},
                                 {-std::cos(yaw + half), std::sin(yaw + half)}};
    const glm::vec2 corners[4] = {{lo.x - apex.x, lo.z - apex.z}, {hi.x - apex.x, lo.z - apex.z},
                                  {lo.x - apex.x, hi.z - apex.z}, {hi.x - apex.x, hi.z - apex.z}};
    constexpr float kSlack = 1e-3f;
    for (const glm::vec2& n : inward) {
        float most = -1e30f;
        for (const glm::vec2& c : corners) most = std::max(most, glm::dot(n, c));
        if (most < -kSlack) return false;
    }
    return true;
}

}  // namespace

void PhysicsWorld::GatherRayScope(Vec3 origin, float reach, LayerMask mask, RayScope& scope, bool includeTriggers,
                                  RayFan fan) const {
    if (!IsFinite(origin) || !IsFinite(reach)) {
        RefuseCall(nullptr, "PhysicsWorld", "GatherRayScope", ValueText(origin) + ", " + ValueText(reach),
                   "a finite origin and reach", "the scope holds nothing, and its rays hit nothing");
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
    maxDistance = std::min(maxDistance, scope.reach);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return false;
    const Vec3 dir = direction / length;
    const btVector3 from = ToBt(scope.origin), to = ToBt(scope.origin + dir * maxDistance);
    ClosestRay ray(from, to, scope.mask, scope.includeTriggers);
    const RaySegment segment(from, to);
    for (const RayScope::Shape& shape : scope.shapes)
        if (segment.Meets(ToBt(shape.lo), ToBt(shape.hi))) ray.Consider(static_cast<const btCollisionObject*>(shape.handle));
    return FillHit(*impl_, ray, scope.origin, dir, maxDistance, hit);
}

void PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                                 bool includeTriggers) const {
    out.clear();
    if (!IsFinite(center) || !IsFiniteNonNegative(radius)) {
        RefuseCall(nullptr, "PhysicsWorld", "OverlapSphere", ValueText(center) + ", " + ValueText(radius),
                   "a finite centre and a radius of 0 or more", "it finds nothing");
        return;
    }
    if (!(radius > 0)) return;
    Impl& im = *impl_;
    im.querySphere.setUnscaledRadius(radius);
    im.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector(im, mask, includeTriggers);
    im.dynamics.contactTest(&im.queryObject, collector);
    // One entry per collider, in a fixed order.
    std::sort(collector.found.begin(), collector.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
    collector.found.erase(std::unique(collector.found.begin(), collector.found.end()), collector.found.end());
    for (auto* e : collector.found) out.push_back(e->collider);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask, bool includeTriggers) const {
    std::vector<Collider*> out;
    OverlapSphere(center, radius, mask, out, includeTriggers);
    return out;
}

// ---- the step ----

namespace {

uint32_t TagBit(const ProjectSettings& settings, const std::string& tag) {
    // Tags past the 31st share the last bit: more contacts, never fewer.
    for (size_t i = 0; i < settings.tags.size() && i < 31; ++i)
        if (settings.tags[i] == tag) return 1u << i;
    return 1u << 31;
}

// Whose collisions the components of an entry's object read, worked out again
// when its components, their reading or its tag changed.
void RefreshReaders(Entry& entry, const ProjectSettings& settings) {
    const SceneObject& object = entry.collider->Object();
    const auto& components = object.Components();
    uint32_t readers = 0;
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i]->ReadsCollisions()) readers |= 1u << std::min<size_t>(i, 31);
    if (components.size() == entry.componentsSeen && readers == entry.readersSeen && object.Tag() == entry.tagSeen) return;
    entry.componentsSeen = components.size();
    entry.readersSeen = readers;
    entry.tagSeen = object.Tag();
    entry.tagBit = TagBit(settings, object.Tag());
    entry.reads = 0;
    for (const auto& c : components) {
        if (!c->ReadsCollisions()) continue;
        const std::vector<std::string> tags = c->CollisionTagsRead();
        if (tags.empty()) entry.reads = ~0u;
        for (const std::string& t : tags) entry.reads |= TagBit(settings, t);
    }
}

}  // namespace

void PhysicsWorld::OnPhysicsStep(float step) {
    Impl& im = *impl_;
    // Static and kinematic shapes follow their objects; dynamic ones lead them.
    // In registration order, so that runs do not depend on where things sit in memory.
    for (auto& [id, entry] : im.byId) {
        if (entry->kind != Impl::Kind::Dynamic && entry->version != entry->collider->GetTransform().Version())
            im.Sync(*entry);
        RefreshReaders(*entry, settings_);
    }

    im.dynamics.stepSimulation(step, 0);

    for (auto& [id, entry] : im.byId) {
        if (entry->kind != Impl::Kind::Dynamic || !entry->rigid->isActive()) continue;
        const btTransform& bt = entry->rigid->getWorldTransform();
        const Quat rotation = FromBt(bt.getRotation());
        Transform& t = entry->collider->GetTransform();
        t.SetPositionAndRotation(FromBt(bt.getOrigin()) - rotation * entry->scaledCenter, rotation);
        entry->version = t.Version();
    }

    // Contacts of this step against the last one.
    std::vector<Impl::Contact> now;
    for (int i = 0; i < im.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = im.dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > kTouching) continue;
            Impl::Entry* a = im.EntryOf(m->getBody0());
            Impl::Entry* b = im.EntryOf(m->getBody1());
            if (!a || !b || !ContactsWanted(*a, *b)) break;  // left over from when it was read
            Vec3 normal = FromBt(p.m_normalWorldOnB);
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            now.push_back({a->id, b->id, FromBt(p.getPositionWorldOnB()), normal});
            break;
        }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const auto& x, const auto& y) { return !(x < y) && !(y < x); }),
              now.end());

    struct Event {
        Ref<Collider> a, b;
        Vec3 point, normalOnB;
        bool begin;
    };
    std::vector<Event> events;
    auto collect = [&](const Impl::Contact& c, bool begin) {
        auto ia = im.byId.find(c.a), ib = im.byId.find(c.b);
        if (ia == im.byId.end() || ib == im.byId.end()) return;
        if (!ContactsWanted(*ia->second, *ib->second)) return;  // no one reads it any longer
        events.push_back({Ref<Collider>(ia->second->collider), Ref<Collider>(ib->second->collider), c.point, c.normalOnB, begin});
    };
    std::vector<Impl::Contact> ended, begun;
    std::set_difference(im.contacts.begin(), im.contacts.end(), now.begin(), now.end(), std::back_inserter(ended));
    std::set_difference(now.begin(), now.end(), im.contacts.begin(), im.contacts.end(), std::back_inserter(begun));
    for (const auto& c : ended) collect(c, false);
    for (const auto& c : begun) collect(c, true);
    im.contacts = std::move(now);

    // Callbacks last: they may move, hide or destroy anything.
    for (const Event& ev : events) {
        Collider* a = ev.a.Get();
        Collider* b = ev.b.Get();
        if (!a || !b) continue;
        const bool trigger = a->IsTrigger() || b->IsTrigger();
        auto tell = [&](Collider& self, Collider& other, Vec3 normal) {
            SceneObject& object = self.Object();
            const Collision collision{Ref<Collider>(&other), Ref<SceneObject>(&other.Object()), ev.point, normal};
            for (size_t i = 0; i < object.Components().size(); ++i) {
                Component& c = *object.Components()[i];
                if (!c.IsShown()) continue;
                if (trigger)
                    world_.SafeCall(c, ev.begin ? "trigger enter" : "trigger exit",
                                    [&] { ev.begin ? c.OnTriggerEnter(other) : c.OnTriggerExit(other); });
                else
                    world_.SafeCall(c, ev.begin ? "collision begin" : "collision end",
                                    [&] { ev.begin ? c.OnCollisionBegin(collision) : c.OnCollisionEnd(collision); });
            }
        };
        tell(*a, *b, ev.normalOnB);
        if (ev.b.Get() && ev.a.Get()) tell(*b, *a, -ev.normalOnB);
    }
}

}  // namespace engine
