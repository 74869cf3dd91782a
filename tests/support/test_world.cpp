/*
 * Sets up and drives the world that tests run in. The component registry and the sound and sprite
 * libraries are built once per process and shared, while a TestWorld has its own preferences,
 * loader and world. The constructor reads the project settings first, because both the loader and
 * the systems take them, and makes the loader the world's scene source last. A test then loads a
 * scene by file, build index or text, and runs frames by count or by game time.
 */
#include "tests/support/test_world.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_table.h"
#include "engine/host/systems.h"
#include "engine/io/engine_components.h"
#include "engine/ui/sprite_table.h"
#include "game/register_game.h"

namespace test {

std::string SourcePath(const std::string& relative) { return std::string(HIDESEEK_SOURCE_DIR) + "/" + relative; }
std::string FixtureContentRoot() { return SourcePath("tests/scenes"); }
std::string ShippedContentRoot() { return SourcePath("content"); }

engine::ComponentRegistry& Registry() {
    // Built on the first call rather than as a global, so a RegisterTestComponent in another
    // source file can use it during static initialisation, whatever order the files are
    // initialised in.
    static engine::ComponentRegistry& registry = [] () -> engine::ComponentRegistry& {
        static engine::ComponentRegistry r;  // the tests' own table: the game's types and the tests' fixtures
        engine::RegisterEngineComponents(r);
        RegisterGameComponents(r);
        return r;
    }();
    return registry;
}

// The shipped sounds and pictures, as a session of the game reads them: scenes
// name the clips, the screens the sprites. The tests' session, read once.
engine::AudioClipLibrary& Sounds() {
    static engine::AudioClipLibrary& sounds = []() -> engine::AudioClipLibrary& {
        static engine::AudioClipLibrary library;
        std::string error;
        // ASSERT_TRUE cannot be used in a function that returns a value. A failure is therefore
        // noted once, in whichever test asks first, and later callers get the library as it was
        // left.
        EXPECT_TRUE(engine::LoadSoundTable(engine::Content(ShippedContentRoot()), library, error)) << error;
        return library;
    }();
    return sounds;
}

engine::SpriteLibrary& Sprites() {
    static engine::SpriteLibrary& sprites = []() -> engine::SpriteLibrary& {
        static engine::SpriteLibrary library;
        std::string error;
        EXPECT_TRUE(engine::LoadSpriteTable(engine::Content(ShippedContentRoot()), library,
                                            engine::SpriteReading::FilesThere, error))
            << error;
        return library;
    }();
    return sprites;
}

TestWorld::TestWorld(const std::string& contentRoot) {
    engine::log::SetStderrEnabled(false);
    prefs_ = engine::PreferenceStore::OpenInMemory();
    engine::Content content(contentRoot);
    engine::ProjectSettings settings;
    std::string error;
    // A constructor cannot use ASSERT_TRUE either, so after a failed read the set-up carries on
    // with the settings as they stand.
    EXPECT_TRUE(engine::LoadProjectSettings(content, settings, error)) << error;
    loader_ = std::make_unique<engine::SceneLoader>(content, Registry(), settings);
    loader_->UseSounds(&Sounds());
    world_ = std::make_unique<engine::World>();
    engine::SystemOptions systems;
    systems.sounds = &Sounds();
    engine::InstallSystems(*world_, settings, systems);
    engine::InstallPreferences(*world_, prefs_.get());
    // A fixed seed makes the world's random draws repeat from run to run.
    world_->GetRandom().Seed(12345);
    world_->SetSceneSource(loader_.get());
}

// The world was given raw pointers to the loader and the preferences, so it has to go before them.
TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::Step(int frames, float frameTime) {
    for (int i = 0; i < frames; ++i) world_->RunFrame(frameTime);
}

void TestWorld::StepSeconds(double seconds, float frameTime) {
    // The small slack keeps rounding in the summed time from costing an extra frame. If each frame
    // adds its length, 0.5 s at 0.25 s a frame takes two frames, and 0.3 s also takes two, ending
    // at 0.5. The loop ends only if game time advances.
    const double end = world_->GetTime().gameTime + seconds - 1e-9;
    while (world_->GetTime().gameTime < end) world_->RunFrame(frameTime);
}

void TestWorld::LoadFixture(const std::string& file) {
    loader_->UseSingleSceneFile(FixtureContentRoot() + "/" + file);
    std::string error;
    // A failed ASSERT_TRUE returns from this method only; the calling test runs on unless it
    // checks HasFatalFailure.
    ASSERT_TRUE(world_->LoadSceneNow(0, &error)) << error;
}

void TestWorld::LoadLevel(int buildIndex) {
    std::string error;
    ASSERT_TRUE(loader_->LoadBuildList(error)) << error;
    ASSERT_TRUE(world_->LoadSceneNow(buildIndex, &error)) << error;
}

void TestWorld::LoadText(const std::string& json) {
    const std::string error = LoadError(json);
    ASSERT_EQ(error, "");
}

// Not just a check: text that stages without error is also committed, and becomes the world's
// scene. On an error the commit is skipped.
std::string TestWorld::LoadError(const std::string& json) {
    engine::StagedScene staged;
    std::string error;
    if (!loader_->StageSceneText(*world_, json, "test.json", staged, error)) return error;
    world_->CommitScene(std::move(staged), 0);
    return "";
}

// Returns a reference, so there is no null to hand back: a wrong path throws, which GoogleTest
// reports as a failure of the running test.
engine::SceneObject& TestWorld::Find(const std::string& path) {
    engine::SceneObject* o = world_->Find(path);
    if (!o) throw std::runtime_error("no object '" + path + "' in the test world");
    return *o;
}

}  // namespace test
