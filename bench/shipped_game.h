#pragma once
// The shipped game for benchmarks: every component registered once, and the
// content folder read: its settings, materials, sounds, pictures and build.

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_table.h"
#include "engine/core/log.h"
#include "engine/io/component_registry.h"
#include "engine/io/content.h"
#include "engine/io/engine_components.h"
#include "engine/host/systems.h"
#include "engine/io/scene_loader.h"
#include "engine/render/materials.h"
#include "engine/ui/sprite_table.h"
#include "game/register_game.h"

namespace bench {

struct ShippedGame {
    engine::Content content{HIDESEEK_CONTENT_DIR};
    engine::ProjectSettings settings;
    engine::MaterialTable materials;
    engine::AudioClipLibrary sounds;  // the content's, as a session has them
    engine::SpriteLibrary sprites;
    std::unique_ptr<engine::SceneLoader> loader;
    std::string error;  // why the content could not be read; "" when it was

    // The systems of a world of this game: its sounds named.
    engine::SystemOptions Systems() const {
        engine::SystemOptions systems;
        systems.sounds = &sounds;
        return systems;
    }

    ShippedGame() {
        engine::log::SetStderrEnabled(false);
        if (!engine::LoadProjectSettings(content, settings, error) || !engine::LoadMaterials(content, materials, error) ||
            !engine::LoadSoundTable(content, sounds, error) ||
            !engine::LoadSpriteTable(content, sprites, engine::SpriteReading::Pictures, error))
            return;
        loader = std::make_unique<engine::SceneLoader>(content, GameComponentTypes(), settings);
        loader->UseSounds(&sounds);
        loader->LoadBuildList(error);
    }
    bool Ready() const { return error.empty(); }
};

}  // namespace bench
