#pragma once
// The shipped game for benchmarks: every component and sound registered once,
// and the content folder read: its settings, materials and build.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/io/component_registry.h"
#include "engine/io/content.h"
#include "engine/io/engine_components.h"
#include "engine/io/scene_loader.h"
#include "engine/render/materials.h"
#include "game/register_game.h"
#include "game/ui/game_sounds.h"

namespace bench {

struct ShippedGame {
    engine::Content content{HIDESEEK_CONTENT_DIR};
    engine::ProjectSettings settings;
    engine::MaterialTable materials;
    std::unique_ptr<engine::SceneLoader> loader;
    std::string error;  // why the content could not be read; "" when it was

    ShippedGame() {
        static const bool registered = [] {
            engine::RegisterEngineComponents(engine::ComponentRegistry::Global());
            RegisterGameComponents(engine::ComponentRegistry::Global());
            RegisterGameSounds(engine::AudioClipLibrary::Global());
            return true;
        }();
        (void)registered;
        engine::log::SetStderrEnabled(false);
        if (!engine::LoadProjectSettings(content, settings, error) || !engine::LoadMaterials(content, materials, error))
            return;
        loader = std::make_unique<engine::SceneLoader>(content, engine::ComponentRegistry::Global(), settings);
        loader->LoadBuildList(error);
    }
    bool Ready() const { return error.empty(); }
};

}  // namespace bench
