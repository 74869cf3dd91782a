#pragma once
// The physics of a world: Bullet behind the engine's own types. Installed once
// per world (InstallPhysics); components find it with PhysicsWorld::Of.

#include <memory>
#include <vector>

#include "engine/core/project_settings.h"
#include "engine/core/world.h"
#include "engine/physics/collision.h"

namespace engine {

class Collider;
class PhysicsBody;
class CharacterMover;

// The shapes around a point, gathered once for many rays from it (a vision cone's
// fan): a ray from `origin` no longer than `reach`, and level within the fan's
// angles when a fan is given, can hit nothing else. Valid while nothing moves,
// comes or goes: gather and cast within one tick.
struct RayFan {
    float yawDegrees = 0;    // the middle ray's heading (0 along +z, 90 along +x)
    float halfAngleDegrees = 180;  // 180 and more: all round
};

struct RayScope {
    Vec3 origin{0, 0, 0};
    float reach = 0;
    LayerMask mask;
    bool includeTriggers = false;
    struct Shape {
        Vec3 lo, hi;             // its broadphase bounds
        const void* handle;      // the physics world's own
    };
    std::vector<Shape> shapes;
};

class PhysicsWorld : public WorldSystem {
public:
    PhysicsWorld(World& world, const ProjectSettings& settings);
    ~PhysicsWorld() override;

    static PhysicsWorld* Of(World& world) { return world.GetSystem<PhysicsWorld>(); }
    World& GetWorld() const { return world_; }
    const ProjectSettings& Settings() const { return settings_; }

    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);

    // ---- queries (triggers only when asked) ----
    // The closest hit along the ray within maxDistance on the layers of `mask`.
    bool RayCast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask, RayHit* hit,
                 bool includeTriggers = false) const;
    void GatherRayScope(Vec3 origin, float reach, LayerMask mask, RayScope& scope, bool includeTriggers = false,
                        RayFan fan = {}) const;
    // RayCast from the scope's origin among its shapes; maxDistance is cut to its reach.
    bool RayCast(const RayScope& scope, Vec3 direction, float maxDistance, RayHit* hit) const;
    // Every collider that reaches into the sphere. `out` is cleared first.
    void OverlapSphere(Vec3 center, float radius, LayerMask mask, std::vector<Collider*>& out,
                       bool includeTriggers = false) const;
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                         bool includeTriggers = false) const;

    // ---- used by colliders, bodies and the mover ----
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void RefreshObject(SceneObject& object);  // its body changed: rebuild its colliders
    Vec3 BodyVelocity(const PhysicsBody& body) const;
    void SetBodyVelocity(PhysicsBody& body, Vec3 velocity);
    size_t ColliderCount() const;
    // Grows whenever a collider is registered or unregistered (shown, hidden, changed).
    uint64_t ColliderSetVersion() const;

    void OnPhysicsStep(float step) override;

    struct Impl;  // Bullet's world and the engine's records of it (physics_local.h)

private:
    // The engine's own code (the mover, benchmarks) reaches the raw engine
    // through PhysicsInternals, which only physics_local.h defines.
    friend class PhysicsInternals;
    World& world_;
    ProjectSettings settings_;
    std::unique_ptr<Impl> impl_;
};

PhysicsWorld& InstallPhysics(World& world, const ProjectSettings& settings);

}  // namespace engine
