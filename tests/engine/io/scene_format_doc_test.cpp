// The example in docs/scene-format.md must load as it stands.

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/io/engine_components.h"
#include "engine/io/template.h"
#include "engine/ui/text_label.h"
#include "game/ui/canvas_manager.h"
#include "tests/support/test_world.h"

namespace {

// A file that can't be opened gives an empty string, which then fails the test's checks that the
// blocks were found.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The code block that follows a line "<!-- file: NAME -->".
std::string Block(const std::string& doc, const std::string& name) {
    // The name is part of the marker, so the document can hold many blocks and their order doesn't
    // matter.
    const std::string marker = "<!-- file: " + name + " -->";
    const size_t at = doc.find(marker);
    if (at == std::string::npos) return {};
    // The search starts at the marker, so JSON blocks earlier in the document are passed over.
    const size_t open = doc.find("```json\n", at);
    const size_t close = doc.find("\n```", open + 8);
    // The opening fence with its line break is 8 characters, so the text starts at open + 8. The
    // line break before the closing fence is left out.
    return doc.substr(open + 8, close - open - 8);
}

TEST(SceneFormatDocTest, TheExampleSceneLoads) {
    const std::string doc = ReadFile(test::SourcePath("docs/scene-format.md"));
    const std::string scene = Block(doc, "levels/example.json");
    const std::string tmpl = Block(doc, "templates/lamp.json");
    ASSERT_FALSE(scene.empty());
    ASSERT_FALSE(tmpl.empty());

    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("hideseek-doc-" + std::to_string(::getpid()));
    fs::create_directories(root / "levels");
    fs::create_directories(root / "templates");
    // The project's real settings are used, so the example is read against the same settings as
    // the shipped content.
    fs::copy_file(test::SourcePath("content/project.json"), root / "project.json", fs::copy_options::overwrite_existing);
    std::ofstream(root / "levels/example.json") << scene;
    std::ofstream(root / "templates/lamp.json") << tmpl;

    engine::LogCapture logs;
    engine::Content content(root.string());
    engine::ProjectSettings settings;
    std::string error;
    ASSERT_TRUE(engine::LoadProjectSettings(content, settings, error)) << error;
    engine::SceneLoader loader(content, test::Registry(), settings);
    // The example becomes the single scene of the loader, which is why index 0 loads it below.
    loader.UseSingleSceneFile((root / "levels/example.json").string());
    {
        // Declared before the world, so the store outlives the world that holds a pointer to it.
        // The scope ends both before the folder is removed.
        auto prefs = engine::PreferenceStore::OpenInMemory();
        engine::World world;
        engine::InstallPreferences(world, prefs.get());
        world.SetSceneSource(&loader);
        ASSERT_TRUE(world.LoadSceneNow(0, &error)) << error;
        world.RunFrame(1.0f / 60);
        EXPECT_NE(world.Find("Screens/CoinLabel"), nullptr);
        // The lamp comes from the template block, so finding it shows that both blocks work
        // together.
        EXPECT_NE(world.Find("Porch/Lamp"), nullptr);
        EXPECT_TRUE(CanvasManager::Instance(world));
    }
    fs::remove_all(root);
}

}  // namespace
