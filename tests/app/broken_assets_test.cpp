// A picture, sound or body file of the content that is missing or broken is
// named with its path (and the field at fault) wherever it is met: by a run of
// the game, which stops before it plays, by the level checker, and by `asset
// validate`. A table of faults, each made in a copy of the shipped content.

#include <string_view>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/support/command_test.h"

namespace {

using test::Outcome;
using namespace std::string_view_literals;

namespace fs = std::filesystem;

struct BrokenAsset {
    const char* name;
    const char* file;     // the content file the case breaks
    std::string_view from;  // bytes of the file to replace; empty: the whole file
    std::string_view to;    // what takes their place; both empty: the file is deleted
    const char* says;     // what a run's and the checker's message hold: the file and why
    const char* why;      // what `asset validate` says besides the file
    int runStatus;        // a headless run's: 2 it stops, 4 it plays with an error logged, 0 it plays (a
                          // picture that does not decode only the window and the checker meet)
    const char* validate; // the file `asset validate` is given, relative to the content; null: a good file
};

const BrokenAsset kCases[] = {
    {"DeletedSound", "assets/sounds/click.wav", "", "",
     "assets/sounds/click.wav (sound 'click' of assets/sounds.json): no such file", "no such file", 2,
     "assets/sounds.json"},
    {"SoundOfAWrongFormat", "assets/sounds/countdown.wav", "\x02\x00\x10\x00" "data"sv, "\x02\x00\x18\x00" "data"sv,
     "assets/sounds/countdown.wav (sound 'countdown' of assets/sounds.json): 24-bit samples in format 1",
     "24-bit samples in format 1: the game reads 8- or 16-bit PCM or 32-bit float WAV", 2,
     "assets/sounds/countdown.wav"},
    {"DeletedPicture", "assets/sprites/star.png", "", "",
     "assets/sprites/star.png (sprite 'star' of assets/sprites.json): no such file", "no such file", 2,
     "assets/sprites.json"},
    {"PictureThatDoesNotDecode", "assets/sprites/gear.png", "", "a gear, drawn later",
     "assets/sprites/gear.png (sprite 'gear' of assets/sprites.json): not a PNG picture",
     "not a PNG picture (it does not begin with the PNG signature)", 0, "assets/sprites/gear.png"},
    {"BodyWithABadSize", "assets/bodies/cat.json", R"("Size": [0.8, 0.9, 0.74])", R"("Size": [0.8, 0.9])",
     "assets/bodies/cat.json.Parts[0].Size: expected an array of 3 numbers, found an array of 2 elements",
     "Parts[0].Size: expected an array of 3 numbers", 2, "assets/bodies/cat.json"},
    {"BodyPartOnAPartThatIsNot", "assets/bodies/bunny.json", R"("Parent": "EarRight")", R"("Parent": "EarRigth")",
     "assets/bodies/bunny.json: Parts[13] 'LiningRight': Parent: 'EarRigth' is no part listed before this one",
     "Parts[13] 'LiningRight': Parent: 'EarRigth' is no part listed before this one", 2, "assets/bodies/bunny.json"},
    {"DeletedBody", "assets/bodies/robot.json", "", "", "assets/bodies/robot.json: no such file",
     "no such file", 2, "assets/shop.json"},
    {"SpriteListedTwice", "assets/sprites.json", R"("Name": "gear")", R"("Name": "star")",
     "assets/sprites.json: Sprites[8]: the name 'star' is used twice", "Sprites[8]: the name 'star' is used twice",
     2, "assets/sprites.json"},
    {"BodyInAMaterialThereIsNot", "assets/bodies/cat.json", R"("#ffffff", "Material": "eye"})",
     R"("#ffffff", "Material": "eyes"})", "assets/bodies/cat.json: Parts[3] 'EyeRight': Material: 'eyes' is not in materials.json",
     "Parts[3] 'EyeRight': Material: 'eyes' is not in materials.json", 0, "assets/bodies/cat.json"},
    {"CatalogueEntryWithoutABody", "assets/shop.json", R"(, "Body": {"asset": "assets/bodies/astronaut.json"})", "",
     "assets/shop.json: entry 7 'Astronaut' names no body file (Body)", "", 4, nullptr},
};

class BrokenAssets : public test::CommandTest, public ::testing::WithParamInterface<BrokenAsset> {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        content = dir / "content";
        fs::copy(fs::path(HIDESEEK_SOURCE_DIR) / "content", content, fs::copy_options::recursive);
        const BrokenAsset& c = GetParam();
        const fs::path file = content / c.file;
        if (c.from.empty() && c.to.empty()) {
            ASSERT_TRUE(fs::remove(file)) << file;
            return;
        }
        std::string text = Read(file.string());
        if (!c.from.empty()) {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.file << " has no " << c.from;
            text.replace(at, c.from.size(), c.to);
        } else {
            text = c.to;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    fs::path content;
};

TEST_P(BrokenAssets, EveryRoadNamesTheFile) {
    const BrokenAsset& c = GetParam();
    const std::string flags = " --content " + content.string();

    const Outcome run = Hideseek("--headless --level 0 --frames 1 --quiet --prefs " + prefs + flags);
    EXPECT_EQ(run.status, c.runStatus) << run.err;
    if (c.runStatus != 0) {
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }

    const Outcome check = Hideseek("level check --all" + flags);
    EXPECT_NE(check.status, 0);
    EXPECT_NE((check.out + check.err).find(c.says), std::string::npos) << check.out << check.err;

    if (!c.validate) return;
    const Outcome validate = Hideseek("asset validate " + (content / c.validate).string());
    EXPECT_EQ(validate.status, 1) << validate.out;
    EXPECT_NE(validate.err.find(c.file), std::string::npos) << validate.err;
    EXPECT_NE(validate.err.find(c.why), std::string::npos) << validate.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenAssets, ::testing::ValuesIn(kCases),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
