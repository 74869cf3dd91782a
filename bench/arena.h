/*
 * Its constructor sets up a world in a fixed order: physics and navigation first, then the boxes,
 * then one navigation surface for each of two agent types. The world owns all objects, so the
 * surface pointers last only as long as it does.
 */
#pragma once
// The benchmark map: 40 m by 40 m of ground with 30 box obstacles, placed the
// same way every run, in a world with physics and navigation installed.

#include <memory>

#include "engine/core/world.h"
#include "engine/io/content.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace bench {

// Layer numbers, used as bit positions in Surface: 1 and 2 give the mask 6.
constexpr int kGround = 1, kWall = 2;

inline engine::ProjectSettings ContentSettings() {
    engine::ProjectSettings settings;
    std::string error;
    engine::LoadProjectSettings(engine::Content(HIDESEEK_CONTENT_DIR), settings, error);
    return settings;
}

struct Arena {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::NavMeshSurface* hiders = nullptr;
    engine::NavMeshSurface* seekers = nullptr;

    Arena() {
        const engine::ProjectSettings settings = ContentSettings();
        engine::InstallPhysics(*world, settings);
        engine::InstallNavigation(*world, settings);
        Box({0, -0.5f, 0}, {40, 1, 40}, kGround);
        // The fixed seed repeats the layout, as long as the draws below keep their number and
        // order.
        engine::Random random(7);
        for (int i = 0; i < 30; ++i) {
            const engine::Vec3 size{random.Range(1.0f, 3.0f), random.Range(1.0f, 2.0f), random.Range(1.0f, 3.0f)};
            // Half the height as centre puts each box on y = 0, the top of the ground. Centres
            // within 17 and half widths up to 1.5 stay inside the ground's edge at 20.
            Box({random.Range(-17.0f, 17.0f), size.y / 2, random.Range(-17.0f, 17.0f)}, size, kWall);
        }
        hiders = &Surface(0);
        seekers = &Surface(1);
    }
    engine::SceneObject& Box(engine::Vec3 center, engine::Vec3 size, int layer) {
        engine::SceneObject& o = world->CreateObject("Box");
        o.SetLayer(layer);
        o.GetTransform().SetPosition(center);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    engine::NavMeshSurface& Surface(int agentType) {
        auto& s = world->CreateObject("Surface").AddComponent<engine::NavMeshSurface>();
        s.SetAgentTypeIndex(agentType);
        s.SetCollectLayers({(1u << kGround) | (1u << kWall)});
        return s;
    }
};

}  // namespace bench
