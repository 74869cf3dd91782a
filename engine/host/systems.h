#pragma once
// Installs the world's subsystems: physics, navigation, UI, audio, the ad
// network and the recorder of the scene's input. Every host and test world
// starts with these.

#include <memory>
#include <string>

#include "engine/ads/ad_settings.h"
#include "engine/core/project_settings.h"
#include "engine/core/world.h"

namespace engine {

class AudioClipLibrary;
class BuiltSurfaceCache;

struct SystemOptions {
    // Sound through the audio device (the window); otherwise the silent backend,
    // which keeps the same state with game time (headless runs and tests).
    bool audioDevice = false;
    // How the ad network stand-in behaves: "" as content/ads.json says, or one
    // of fill, no-fill, fail-load, fail-show, close-early.
    std::string adsBehaviour;
    // The ad network's settings: content/ads.json (LoadAdSettings), or the defaults.
    AdSettings adSettings;
    // The navigation's surfaces as last built, shared with worlds before it
    // (engine/nav/navigation_system.h); none: the world's own.
    std::shared_ptr<BuiltSurfaceCache> builtSurfaces;
    // The session's sounds, which the game's code names (HostSession::Sounds); not owned.
    const AudioClipLibrary* sounds = nullptr;
};

void InstallSystems(World& world, const ProjectSettings& settings, const SystemOptions& options = {});

}  // namespace engine
