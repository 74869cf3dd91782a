/*
 * Adds the engine's subsystems to a world in a fixed order; the scene recorder needs the UI in
 * place, because its constructor hangs a tap on it and without one no input is recorded.
 */
#include "engine/host/systems.h"

#include "engine/ads/ad_network.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/host/scene_recording.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/physics_world.h"
#include "engine/ui/ui_system.h"

namespace engine {

void InstallSystems(World& world, const ProjectSettings& settings, const SystemOptions& options) {
    InstallPhysics(world, settings);
    InstallNavigation(world, settings, options.builtSurfaces);
    InstallUI(world);
    InstallAudio(world, options.audioDevice).UseSounds(options.sounds);
    AdBehaviour ads = AdBehaviour::AsConfigured;
    std::string error;
    // A value that does not parse is only logged here, while HostSession::Open refuses to open.
    if (!ParseAdBehaviour(options.adsBehaviour, ads, error))
        log::Error("ad network: " + error + "; it behaves as its settings say");
    InstallAdNetwork(world, options.adSettings, ads);
    // Last, so that it sees the UI it taps.
    world.AddSystem<SceneRecorder>(world, settings);
}

}  // namespace engine
