// The physics world itself: its Bullet world, and colliders and bodies going in
// and out of it. Its queries are in physics_queries.cpp, its step and contacts
// in physics_step.cpp.

#include "engine/physics/physics_local.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/character_mover.h"

namespace engine {

// Bullet's dispatcher starts with its own near callback, so the pair filters go in here, before
// the first collider can form a pair.
PhysicsWorld::Impl::Impl() {
    dynamics.setGravity({0, -9.81f, 0});
    InstallPairFilters(dynamics, dispatcher);
    queryObject.setCollisionShape(&querySphere);
}

// Bullet's world holds plain pointers to these objects, so each is taken out while its entry still
// owns it.
PhysicsWorld::Impl::~Impl() {
    for (auto& [collider, entry] : byCollider) dynamics.removeCollisionObject(entry->object.get());
}

// Scale is baked into the shape and the centre offset, so only rotation and position go in here.
// An object at (5, 0, 0) turned 90 degrees about z with a scaled centre of (0, 1, 0) puts its
// shape at (4, 0, 0). OnPhysicsStep undoes the same offset for dynamic bodies; the two must stay
// in agreement.
btTransform PhysicsWorld::Impl::ShapeTransform(const Entry& entry) {
    const Transform& t = entry.collider->GetTransform();
    const Quat rotation = t.Rotation();
    return btTransform(ToBt(rotation), ToBt(t.Position() + rotation * entry.scaledCenter));
}

// The first move of a static shape takes it out of the grid's cells, which were filled from its
// old bounds, and it stays among the moving ones until it is registered again. The transform is
// set before the bounds, which are computed from it, and the version is stored last so that the
// step skips this entry until its object moves again.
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

// A second call returns the world's existing system, and the settings passed with it are ignored.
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
    // Extents must not be negative, so a mirrored object uses the scale's size here; the mesh case
    // keeps the sign, since its vertices really are mirrored.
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
            // Bullet's capsule height counts just the part between the two cap centres: height 2
            // and radius 0.5 give 1. A capsule shorter than its two caps ends up as a sphere, with
            // height 0.
            const float r = std::max(0.001f, cap.Radius() * std::max(s.x, s.z));
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, cap.Height() * s.y - 2 * r));
        }
        case Collider::Shape::Mesh: {
            const auto& m = static_cast<const MeshCollider&>(c);
            mesh = std::make_unique<btTriangleMesh>();
            const auto& v = m.Vertices();
            const auto& t = m.Triangles();
            // An incomplete triple at the end of the index list is dropped.
            for (size_t i = 0; i + 2 < t.size(); i += 3)
                mesh->addTriangle(ToBt(v[static_cast<size_t>(t[i])] * scale), ToBt(v[static_cast<size_t>(t[i + 1])] * scale),
                                  ToBt(v[static_cast<size_t>(t[i + 2])] * scale));
            // Bullet cannot build its tree over no triangles, so an empty mesh gets a tiny sphere
            // instead.
            if (mesh->getNumTriangles() == 0) return std::make_unique<btSphereShape>(0.001f);
            // The shape refers to the triangles without owning them, which is why they are handed
            // back through `mesh` for the entry to keep.
            return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        }
    }
    return nullptr;
}

// Builds the collider's entry from scratch, also when it was registered before: Unregister then
// saves a dynamic body's velocity in pendingVelocity_, and it is given back below. The new entry
// gets a new id.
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
    // The mover test comes first, so a mover is kinematic whatever body it has.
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
        // Bullet takes mass 0 as immovable, so a dynamic body is held above it.
        const float mass = entry->kind == Impl::Kind::Dynamic ? std::max(0.001f, body->Mass()) : 0.0f;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) entry->shape->calculateLocalInertia(mass, inertia);
        auto rigid = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, entry->shape.get(), inertia));
        entry->rigid = rigid.get();
        if (entry->kind == Impl::Kind::Kinematic) {
            rigid->setCollisionFlags(rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps Bullet from putting a kinematic body to sleep.
            rigid->setActivationState(DISABLE_DEACTIVATION);
        } else {
            if (body->FreezesRotation()) rigid->setAngularFactor(0);
            rigid->setDamping(body->Drag(), 0.05f);
        }
        entry->object = std::move(rigid);
        object = entry->object.get();
    }
    // Contacts of a trigger are still found, for OnPhysicsStep to report, but push nothing.
    if (collider.IsTrigger())
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // The way back from Bullet's object to the entry. The entry sits on the heap, so this address
    // survives the move into byCollider.
    object->setUserPointer(entry.get());
    object->setWorldTransform(Impl::ShapeTransform(*entry));
    entry->version = t.Version();

    const int layer = collider.Object().Layer();
    // The layer is a bit index: layer 3 gives group 8. It must be below 32 and have an entry in
    // collidesWith.
    const int group = static_cast<int>(1u << static_cast<unsigned>(layer));
    const int mask = static_cast<int>(settings_.collidesWith[static_cast<size_t>(layer)]);
    if (entry->rigid) {
        im.dynamics.addRigidBody(entry->rigid, group, mask);
        if (entry->kind == Impl::Kind::Dynamic) {
            // Done after addRigidBody, which gives the body the world's gravity; the flag keeps
            // later SetGravity calls from bringing it back.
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
    // Must come before the next line, which empties `entry`.
    im.byId[entry->id] = entry.get();
    im.byCollider[&collider] = std::move(entry);
}

// Does nothing for a collider that is not registered. Contacts with this id are forgotten, so the
// next step tells no end for them. The entry is erased last, since `e` refers to it and it owns
// the object that the grid and Bullet are still letting go of.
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

// Colliders without an entry are left out, so a refresh does not bring a hidden one back.
void PhysicsWorld::RefreshObject(SceneObject& object) {
    for (Collider* c : object.GetComponents<Collider>())
        if (impl_->EntryOf(*c)) Register(*c);
}

Vec3 PhysicsWorld::BodyVelocity(const PhysicsBody& body) const {
    for (Collider* c : body.Object().GetComponents<Collider>())
        if (const auto* e = impl_->EntryOf(*c); e && e->rigid) return FromBt(e->rigid->getLinearVelocity());
    return body.pendingVelocity_;
}

// The pending value is stored even when nothing is registered, so that Register can apply it
// later. A sleeping body would not move with its new velocity, hence the wake-up.
void PhysicsWorld::SetBodyVelocity(PhysicsBody& body, Vec3 velocity) {
    body.pendingVelocity_ = velocity;
    for (Collider* c : body.Object().GetComponents<Collider>())
        if (auto* e = impl_->EntryOf(*c); e && e->rigid && e->kind == Impl::Kind::Dynamic) {
            e->rigid->setLinearVelocity(ToBt(velocity));
            e->rigid->activate(true);
        }
}

}  // namespace engine
