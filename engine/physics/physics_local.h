#pragma once
// Inside the physics world: the Bullet objects behind each collider. Only the
// physics module's own .cpp files include this.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/ray_grid_local.h"

namespace engine {

inline btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

struct PhysicsWorld::Impl {
    enum class Kind { Static, Kinematic, Dynamic };

    struct Entry {
        Collider* collider = nullptr;
        uint32_t id = 0;  // in order of registration: contacts and queries sort by it
        Kind kind = Kind::Static;
        std::unique_ptr<btTriangleMesh> mesh;
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        btRigidBody* rigid = nullptr;  // object, when it is a rigid body
        uint64_t version = 0;          // transform version last given to Bullet
        Vec3 scaledCenter{0, 0, 0};
        bool moves = false;  // a fixed shape that has moved since it was registered
        // Whose collisions its object's components read (bits of tags), its own
        // tag's bit, and what they were worked out from.
        uint32_t reads = ~0u, tagBit = ~0u;
        size_t componentsSeen = ~size_t{0};
        uint32_t readersSeen = 0;
        std::string tagSeen;
    };

    struct Contact {
        uint32_t a, b;  // entry ids, a < b
        Vec3 point;
        Vec3 normalOnB;  // from b toward a
        bool operator<(const Contact& o) const { return a != o.a ? a < o.a : b < o.b; }
    };

    Impl();
    ~Impl();

    Entry* EntryOf(const btCollisionObject* object) const {
        return static_cast<Entry*>(object->getUserPointer());
    }
    Entry* EntryOf(const Collider& collider) const {
        auto it = byCollider.find(&collider);
        return it == byCollider.end() ? nullptr : it->second.get();
    }
    // World placement of the collider's shape.
    static btTransform ShapeTransform(const Entry& entry);
    void Sync(Entry& entry);

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    std::map<const Collider*, std::unique_ptr<Entry>> byCollider;
    std::map<uint32_t, Entry*> byId;
    uint32_t nextId = 1;
    uint64_t setVersion = 0;
    std::vector<Contact> contacts;  // sorted, as of the last step

    RayGrid rayGrid;
    std::vector<const btCollisionObject*> rayCandidates;  // reused by every ray cast

    btSphereShape querySphere{1};
    btCollisionObject queryObject;
};

// Which pairs Bullet pairs up (layers that collide, not two fixed shapes) and
// works out contacts for (pairs something reads): physics_step.cpp.
void InstallPairFilters(btDiscreteDynamicsWorld& dynamics, btCollisionDispatcher& dispatcher);

// The door to a world's raw engine, for the engine's own code only.
class PhysicsInternals {
public:
    static PhysicsWorld::Impl& Of(const PhysicsWorld& world) { return *world.impl_; }
};

}  // namespace engine
