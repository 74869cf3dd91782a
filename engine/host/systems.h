#pragma once
// Installs the world's subsystems: physics, navigation and UI (and, as they
// come, audio and ads). Every host and test world starts with these.

#include "engine/core/project_settings.h"
#include "engine/core/world.h"

namespace engine {

void InstallSystems(World& world, const ProjectSettings& settings);

}  // namespace engine
