// fuzz-data-asset: arbitrary bytes as each data file the game reads outside scene
// files: the shop catalogue and the body table (through a scene's asset fields and
// on their own), the tools' asset types with their edit hooks, ads.json,
// materials.json, project.json and the build list. A bad file must give a message
// that names it; nothing may crash, hang or leak.

#include <string>

#include "engine/ads/ad_settings.h"
#include "engine/core/world.h"
#include "engine/io/data_asset_registry.h"
#include "engine/io/scene_loader.h"
#include "engine/render/materials.h"
#include "fuzz/fuzz_support.h"
#include "game/characters/body_look.h"
#include "game/register_game.h"

namespace {

constexpr const char* kShopPath = "assets/shop.json";
// Both assets named as the shipped screens and characters name them.
constexpr const char* kAssetScene = R"({"format": "hideseek-scene", "name": "assets", "objects": [
    {"name": "Shop", "components": [{"type": "UIShopController", "_shopDataAsset": {"asset": "assets/shop.json"}}]},
    {"name": "Body", "components": [{"type": "BodyModel", "_bodyLooks": {"asset": "assets/bodies.json"}}]}]})";

const fuzz::ScratchContent& Scratch() { return fuzz::ScratchContent::Get(); }

void ExpectNamed(bool ok, const std::string& error, const std::string& file) {
    if (ok) return;
    fuzz::Expect(error.find(file) != std::string::npos, "the message does not name " + file + ": '" + error + "'");
}

// The data asset types of the tools, registered as the game registers them.
const engine::DataAssetRegistry& AssetTypes() {
    static const engine::DataAssetRegistry registry = [] {
        engine::DataAssetRegistry r;
        RegisterGameAssets(r);
        return r;
    }();
    return registry;
}

void FuzzAssetsInScene() {
    engine::SceneLoader loader(Scratch().Content(), fuzz::GameRegistry(), Scratch().Settings());
    engine::World world;
    engine::StagedScene staged;
    std::string error;
    const bool ok = loader.StageSceneText(world, kAssetScene, "assets.json", staged, error);
    fuzz::Expect(ok || staged.roots.empty(), "a refused scene staged objects");
    if (!ok)
        fuzz::Expect(error.find(kShopPath) != std::string::npos || error.find(kBodyLooksPath) != std::string::npos,
                     "a scene naming a bad asset does not say which: " + error);
    // The game's own way to the body table, read once and shared with the scene.
    std::string looksError;
    const auto looks = SharedBodyLooks(loader, looksError);
    ExpectNamed(looks != nullptr, looksError, kBodyLooksPath);
    if (looks)
        for (const BodyLookData& look : looks->Looks) DrawBodyPortrait(look, 8);
}

// The tools' round: read, run the edit hook, write back; what they wrote must read again.
void FuzzEditHooks(std::string_view text) {
    const std::string file = Scratch().Root() + "/assets/edited.json";
    for (const engine::DataAssetType* type : AssetTypes().All()) {
        Scratch().Write("assets/edited.json", text);
        std::string error;
        if (!type->validateFile(file, error)) {
            ExpectNamed(false, error, file);
            continue;
        }
        std::string again;
        fuzz::Expect(type->validateFile(file, again), type->name + ": what the edit wrote does not read again: " + again);
    }
}

void FuzzSettingsFiles() {
    const engine::Content content = Scratch().Content();
    std::string error;
    engine::AdSettings ads;
    ExpectNamed(engine::LoadAdSettings(content, ads, error), error, "ads.json");
    error.clear();
    engine::MaterialTable materials;
    const bool materialsOk = engine::LoadMaterials(content, materials, error);
    ExpectNamed(materialsOk, error, "materials.json");
    fuzz::Expect(materialsOk || materials.All().empty(), "a refused materials.json left materials in the table");
    error.clear();
    engine::ProjectSettings settings;
    ExpectNamed(engine::LoadProjectSettings(content, settings, error), error, "project.json");
    error.clear();
    engine::SceneLoader loader(content, fuzz::GameRegistry(), Scratch().Settings());
    const bool buildOk = loader.LoadBuildList(error);
    ExpectNamed(buildOk, error, "levels/build.json");
    fuzz::Expect(!buildOk || loader.SceneCount() > 0, "an accepted build list has no scene");
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    return fuzz::MutateJson(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    for (const char* file : {kShopPath, kBodyLooksPath, "ads.json", "materials.json", "project.json", "levels/build.json"})
        Scratch().Write(file, text);
    FuzzAssetsInScene();
    FuzzEditHooks(text);
    FuzzSettingsFiles();
    return 0;
}
