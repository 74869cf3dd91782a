/*
 * Opens a session step by step, where later steps use what earlier ones filled: the scene loader
 * is built from the content folder and the settings already read. The first step that fails writes
 * its reason to error and returns false, and the steps after it are not run. Loader, SavedData and
 * CheckLevel follow pointers that are set near the end, so they need an Open that returned true.
 */
#include "engine/host/host_session.h"

#include "engine/audio/sound_table.h"
#include "engine/io/component_registry.h"
#include "engine/ui/sprite_table.h"

namespace engine {

bool HostSession::Open(const SessionOptions& options, std::string& error) {
    content_ = std::make_unique<Content>(options.contentRoot.empty() ? Content::FindDefaultRoot(nullptr)
                                                                     : options.contentRoot);
    std::string why;
    if (!LoadProjectSettings(*content_, settings_, why) || !LoadAdSettings(*content_, ads_, why)) {
        error = "content at " + content_->Root() + ": " + why;
        return false;
    }
    // The sounds and pictures are the session's, where its scenes find them by name.
    const SpriteReading pictures = options.readPictures ? SpriteReading::Pictures : SpriteReading::FilesThere;
    if (!LoadSoundTable(*content_, sounds_, why) ||
        !LoadSpriteTable(*content_, sprites_, pictures, why)) {
        error = "content at " + content_->Root() + ": " + why;
        return false;
    }
    // The parsed value is dropped: this only turns a bad option into a failed open, where
    // InstallSystems would log it and go on.
    if (AdBehaviour behaviour; !ParseAdBehaviour(options.ads, behaviour, why)) {
        error = "--ads: " + why;
        return false;
    }
    if (!options.components) {
        error = "no component types were given for the content's scenes";
        return false;
    }
    loader_ = std::make_unique<SceneLoader>(*content_, *options.components, settings_);
    loader_->UseSounds(&sounds_);
    if (!options.sceneFile.empty()) {
        loader_->UseSingleSceneFile(options.sceneFile);
    } else if (!loader_->LoadBuildList(error)) {
        return false;
    }
    // An explicit path wins over useUserPrefs.
    prefs_ = !options.prefsPath.empty() ? PreferenceStore::Open(options.prefsPath)
             : options.useUserPrefs     ? PreferenceStore::Open(DefaultPreferencePath())
                                        : PreferenceStore::OpenInMemory();
    return true;
}

HostSession::~HostSession() = default;

// With three scenes, 0 to 2 give "" and 3 gives "there is no level 3; the build has levels 0 to
// 2".
std::string HostSession::CheckLevel(int buildIndex) const {
    if (buildIndex >= 0 && buildIndex < loader_->SceneCount()) return "";
    return "there is no level " + std::to_string(buildIndex) + "; the build has levels 0 to " +
           std::to_string(loader_->SceneCount() - 1);
}

}  // namespace engine
