#pragma once
// A world for tests: the engine's and the game's component types registered, the
// test fixture content folder (tests/scenes), saved data in memory, and time
// stepped by hand at a fixed frame time.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/io/component_registry.h"
#include "engine/io/scene_loader.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/sprite_library.h"

namespace test {

std::string SourcePath(const std::string& relative);  // a path in the source tree
std::string FixtureContentRoot();                      // tests/scenes
std::string ShippedContentRoot();                      // content
engine::ComponentRegistry& Registry();                 // engine, game and test component types
engine::AudioClipLibrary& Sounds();                    // the shipped sounds (and test clips), as a session has them
engine::SpriteLibrary& Sprites();                      // the shipped pictures, as a session has them

class TestWorld {
public:
    // Fixture content (tests/scenes) by default; the shipped content for scenario tests.
    explicit TestWorld(const std::string& contentRoot = FixtureContentRoot());
    ~TestWorld();

    engine::World& world() const { return *world_; }
    engine::SceneLoader& loader() { return *loader_; }
    engine::PreferenceStore& prefs() { return *prefs_; }

    // Frames of 1/60 s (or the given length).
    void Step(int frames = 1, float frameTime = engine::Time::kDefaultFrameTime);
    void StepSeconds(double seconds, float frameTime = engine::Time::kDefaultFrameTime);

    // Loads a fixture scene file (relative to tests/scenes) or scene text; fails the test on error.
    void LoadFixture(const std::string& file);
    // A level of the build of the content folder, by build index.
    void LoadLevel(int buildIndex);
    void LoadText(const std::string& json);
    // The error a scene text gives, or "" when it loads.
    std::string LoadError(const std::string& json);

    engine::SceneObject& Find(const std::string& path);

private:
    std::unique_ptr<engine::PreferenceStore> prefs_;
    std::unique_ptr<engine::SceneLoader> loader_;
    std::unique_ptr<engine::World> world_;
};

// Test components register themselves through this at static-initialisation time.
struct RegisterTestComponent {
    template <class T>
    RegisterTestComponent(T*, const char* name) {
        Registry().Add<T>(name);
    }
};

}  // namespace test
