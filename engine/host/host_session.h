#pragma once
// What both hosts open before the first frame: the content folder, its project
// and ad settings, its sounds and pictures, the scene loader with the build, and
// the saved data.

#include <memory>
#include <string>

#include "engine/ads/ad_settings.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/project_settings.h"
#include "engine/io/content.h"
#include "engine/io/scene_loader.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/sprite_library.h"

namespace engine {

class ComponentRegistry;

struct SessionOptions {
    const ComponentRegistry* components = nullptr;  // the types its scenes name; not owned, required
    std::string contentRoot;  // empty: the default content folder
    std::string sceneFile;    // a single scene instead of the build
    std::string ads;          // ad network behaviour; checked here
    std::string prefsPath;    // empty: in memory, or the user's own with useUserPrefs
    bool useUserPrefs = false;
    // The window reads every picture of the sprite table at once; a headless
    // run, which draws nothing, only sees that each file is there.
    bool readPictures = false;
};

class HostSession {
public:
    // False with a message ("content at DIR: why") when something cannot be read.
    bool Open(const SessionOptions& options, std::string& error);
    ~HostSession();

    const Content& GetContent() const { return *content_; }
    // The saved data, for the session's worlds to install (InstallPreferences);
    // the session outlives them.
    PreferenceStore& SavedData() { return *prefs_; }
    const ProjectSettings& Settings() const { return settings_; }
    const AdSettings& Ads() const { return ads_; }
    SceneLoader& Loader() { return *loader_; }
    // The content's sounds, which scenes name, and its pictures, which the screens name.
    const AudioClipLibrary& Sounds() const { return sounds_; }
    SpriteLibrary& Sprites() { return sprites_; }
    // "" or why the build index is not a level of the build.
    std::string CheckLevel(int buildIndex) const;

private:
    std::unique_ptr<Content> content_;
    AudioClipLibrary sounds_;
    SpriteLibrary sprites_;
    ProjectSettings settings_;
    AdSettings ads_;
    std::unique_ptr<SceneLoader> loader_;
    std::unique_ptr<PreferenceStore> prefs_;
};

}  // namespace engine
