#include "engine/host/systems.h"

#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace engine {

void InstallSystems(World& world, const ProjectSettings& settings, const SystemOptions& /*options*/) {
    InstallPhysics(world, settings);
    InstallNavigation(world, settings);
    InstallUI(world);
}

}  // namespace engine
