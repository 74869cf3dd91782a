// fuzz-data-asset: arbitrary bytes as each data file the game reads outside scene
// files: the shop catalogue and a body file (through a scene's asset fields), the
// sound and sprite tables, the tools' asset types with their edit hooks, ads.json,
// materials.json, project.json and the build list. A bad file must give a message
// that names it; nothing may crash, hang or leak.

#include <string>

#include "engine/ads/ad_settings.h"
#include "engine/audio/sound_table.h"
#include "engine/core/world.h"
#include "engine/io/data_asset_registry.h"
#include "engine/io/scene_loader.h"
#include "engine/render/materials.h"
#include "engine/ui/sprite_table.h"
#include "fuzz/fuzz_support.h"
#include "game/register_game.h"

namespace {

constexpr const char* kShopPath = "assets/shop.json";
constexpr const char* kBodyPath = "assets/bodies/bunny.json";
// Both assets named as the shipped screens and characters name them.
constexpr const char* kAssetScene = R"({"format": "hideseek-scene", "name": "assets", "objects": [
    {"name": "Shop", "components": [{"type": "UIShopController", "_shopDataAsset": {"asset": "assets/shop.json"}}]},
    {"name": "Body", "components": [{"type": "BodyModel", "_body": {"asset": "assets/bodies/bunny.json"}}]}]})";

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
    loader.UseSounds(&fuzz::ShippedSounds());
    engine::World world;
    engine::StagedScene staged;
    std::string error;
    const bool ok = loader.StageSceneText(world, kAssetScene, "assets.json", staged, error);
    fuzz::Expect(ok || staged.roots.empty(), "a refused scene staged objects");
    if (!ok)
        fuzz::Expect(error.find(kShopPath) != std::string::npos || error.find(kBodyPath) != std::string::npos,
                     "a scene naming a bad asset does not say which: " + error);
}

// The tables of sounds and pictures, as a session reads them (the files they
// name are the shipped ones, or none).
void FuzzTables() {
    std::string error;
    engine::AudioClipLibrary clips;
    ExpectNamed(engine::LoadSoundTable(Scratch().Content(), clips, error), error, engine::kSoundTablePath);
    error.clear();
    engine::SpriteLibrary sprites;
    ExpectNamed(engine::LoadSpriteTable(Scratch().Content(), sprites, engine::SpriteReading::FilesThere, error), error,
                engine::kSpriteTablePath);
}

// The tools' round: read, run the edit hook, write back; what they wrote must read again.
void FuzzEditHooks(std::string_view text) {
    const std::string file = Scratch().Root() + "/assets/edited.json";
    const engine::Content content = Scratch().Content();
    for (const engine::DataAssetType* type : AssetTypes().All()) {
        Scratch().Write("assets/edited.json", text);
        std::string error;
        if (!type->validateFile(file, &content, error)) {
            ExpectNamed(false, error, file);
            continue;
        }
        std::string again;
        fuzz::Expect(type->validateFile(file, &content, again), type->name + ": what the edit wrote does not read again: " + again);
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
    loader.UseSounds(&fuzz::ShippedSounds());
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
    for (const char* file : {kShopPath, kBodyPath, engine::kSoundTablePath, engine::kSpriteTablePath, "ads.json",
                             "materials.json", "project.json", "levels/build.json"})
        Scratch().Write(file, text);
    FuzzAssetsInScene();
    FuzzTables();
    FuzzEditHooks(text);
    FuzzSettingsFiles();
    return 0;
}
