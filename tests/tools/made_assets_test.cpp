// The shipped pictures, sounds and bodies are what the generators make: a
// generator changed without `hideseek asset make`, or a file changed by hand
// without its line in content/assets/handmade.txt, fails here. The tables and
// the catalogue name every file made.

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/audio/sound_table.h"
#include "engine/audio/wav_file.h"
#include "engine/io/content.h"
#include "engine/io/data_asset.h"
#include "engine/render/png_file.h"
#include "engine/ui/sprite_table.h"
#include "game/ui/shop_data.h"
#include "tests/support/test_world.h"
#include "tools/art/make_assets.h"

namespace {

namespace fs = std::filesystem;

// Makes every asset afresh in memory and compares it with the file of the same path under the
// content root. Nothing is written, so the test can't repair a stale file.
TEST(MadeAssets, TheShippedFilesAreWhatTheGeneratorsMake) {
    const std::string root = test::ShippedContentRoot();
    const std::set<std::string> handmade = art::ReadHandmadeList(root);
    const std::vector<art::MadeAsset> made = art::MakeAssets();
    // A floor on the count, so that a generator list that came back empty or cut short can't pass
    // by comparing little or nothing.
    ASSERT_GE(made.size(), 38u);
    for (const art::MadeAsset& asset : made) {
        SCOPED_TRACE(asset.path);
        const std::string file = root + "/" + asset.path;
        // The path must be listed exactly as the generator spells it. A listed file only has to
        // exist; its contents are not compared.
        if (handmade.count(asset.path)) {
            EXPECT_TRUE(fs::is_regular_file(file)) << "a hand-made file must be there";
            continue;
        }
        std::string bytes, error;
        // An unreadable file ends the whole test here, while a mismatch further down is noted and
        // the loop goes on to the next asset.
        ASSERT_TRUE(engine::ReadFileText(file, bytes, error)) << error << ": run `hideseek asset make`";
        if (!asset.picture.Empty()) {
            // Pixels, not bytes: another zlib may pack the same picture otherwise.
            engine::Image shipped;
            ASSERT_TRUE(engine::ReadPng(file, shipped, error)) << error;
            EXPECT_EQ(shipped.width, asset.picture.width);
            EXPECT_EQ(shipped.height, asset.picture.height);
            // Compared inside EXPECT_TRUE, so a mismatch prints this sentence and not the pixel
            // values.
            EXPECT_TRUE(shipped.pixels == asset.picture.pixels) << "the picture differs from what its generator draws";
        } else if (asset.sound) {
            // Sounds are compared as whole encoded files, so a change in what EncodeWav writes
            // fails here as well as a change in the samples.
            const std::vector<uint8_t> wav = engine::EncodeWav(*asset.sound);
            EXPECT_TRUE(std::vector<uint8_t>(bytes.begin(), bytes.end()) == wav)
                << "the samples differ from what the synthesiser makes";
        } else {
            // An asset with neither picture nor sound is text, and must match to the last byte,
            // line ends included.
            EXPECT_EQ(bytes, asset.text);
        }
    }
}

// Gathers the file names from both tables and the shop into one set, then looks up each made asset
// in it. The check runs one way: a name that no generator makes is not reported here.
TEST(MadeAssets, TheTablesAndTheCatalogueNameEveryFileMade) {
    const engine::Content content(test::ShippedContentRoot());
    engine::SpriteTable sprites;
    engine::SoundTable sounds;
    ShopDataAsset shop;
    std::string error;
    ASSERT_TRUE(engine::LoadContentDataAsset(content, engine::kSpriteTablePath, sprites, error)) << error;
    ASSERT_TRUE(engine::LoadContentDataAsset(content, engine::kSoundTablePath, sounds, error)) << error;
    ASSERT_TRUE(engine::LoadContentDataAsset(content, "assets/shop.json", shop, error)) << error;
    std::set<std::string> named;
    for (const auto& s : sprites.Sprites) named.insert(s.File);
    for (const auto& s : sounds.Sounds) named.insert(s.File);
    // An entry may have no body, so it is tested before its path is read.
    for (const auto& e : shop.ListItemData)
        if (e.Body) named.insert(e.Body.Path());
    // Paths are matched as plain strings, so a table must spell a file just as the generator does,
    // relative to the content root. Each unnamed file gets its own failure.
    for (const art::MadeAsset& asset : art::MakeAssets()) EXPECT_TRUE(named.count(asset.path)) << asset.path << " is named by nothing";
}

}  // namespace
