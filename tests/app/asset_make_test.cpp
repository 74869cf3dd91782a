// `hideseek asset make DIR` writes the generated pictures, sounds and bodies
// into a content folder: files deleted there come back as they ship, and a file
// listed in assets/handmade.txt is an artist's and stays as it is.

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/image.h"
#include "engine/render/png_file.h"
#include "tests/support/command_test.h"

namespace {

using test::Outcome;

namespace fs = std::filesystem;

// Compares decoded pictures, not file bytes, so two PNGs that pack the same pixels differently
// still count as equal. A picture that cannot be read fails the calling test through EXPECT_TRUE,
// whatever the comparison then returns.
bool SamePixels(const fs::path& a, const fs::path& b) {
    engine::Image ia, ib;
    std::string error;
    EXPECT_TRUE(engine::ReadPng(a.string(), ia, error)) << error;
    EXPECT_TRUE(engine::ReadPng(b.string(), ib, error)) << error;
    return ia.width == ib.width && ia.height == ib.height && ia.pixels == ib.pixels;
}

class AssetMake : public test::CommandTest {};

TEST_F(AssetMake, WritesWhatIsMissingAgainAndLeavesTheHandMadeFiles) {
    const fs::path shipped = fs::path(HIDESEEK_SOURCE_DIR) / "content";
    const fs::path content = dir / "content";
    // Everything below deletes and overwrites files, so it works on a copy and the shipped folder
    // stays as the reference to compare with.
    fs::copy(shipped, content, fs::copy_options::recursive);
    fs::remove_all(content / "assets" / "sprites");
    fs::remove_all(content / "assets" / "sounds");
    // fs::remove returns false when there was nothing to delete; without this check the later
    // "made" line would prove nothing about a missing file.
    ASSERT_TRUE(fs::remove(content / "assets" / "bodies" / "ghost.json"));
    // An artist's portrait in place of the bear's, kept by the list.
    const fs::path frog = fs::path(HIDESEEK_SOURCE_DIR) / "tests" / "scenes" / "new-body" / "frog.png";
    // The whole sprites folder was removed above, and copy_file does not create parent folders.
    fs::create_directories(content / "assets" / "sprites" / "portraits");
    fs::copy_file(frog, content / "assets" / "sprites" / "portraits" / "bear.png");
    // The unnamed stream is closed at the end of this statement, so the list is on disk before the
    // command reads it. The text has a comment on its own line and one after a path, so both forms
    // must be skipped.
    std::ofstream(content / "assets" / "handmade.txt") << "# drawn by hand\nassets/sprites/portraits/bear.png  # the bear\n";

    const Outcome made = Hideseek("asset make " + content.string());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_NE(made.out.find("kept (hand-made) assets/sprites/portraits/bear.png"), std::string::npos) << made.out;
    EXPECT_NE(made.out.find("made assets/bodies/ghost.json"), std::string::npos) << made.out;

    EXPECT_TRUE(SamePixels(content / "assets/sprites/portraits/bear.png", frog)) << "the hand-made file was written over";
    EXPECT_TRUE(SamePixels(content / "assets/sprites/star.png", shipped / "assets/sprites/star.png"));
    EXPECT_TRUE(SamePixels(content / "assets/sprites/portraits/cat.png", shipped / "assets/sprites/portraits/cat.png"));
    // Sounds and bodies are held to the same bytes, a stricter test than the one for pictures.
    EXPECT_EQ(Read((content / "assets/sounds/win.wav").string()), Read((shipped / "assets/sounds/win.wav").string()));
    EXPECT_EQ(Read((content / "assets/bodies/ghost.json").string()), Read((shipped / "assets/bodies/ghost.json").string()));

    const Outcome check = Hideseek("level check --all --content " + content.string());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST_F(AssetMake, AFolderThatCannotBeWrittenIsNamed) {
    // A plain file stands where the folder should be, so nothing can be created below it, whatever
    // the user's permissions are.
    std::ofstream(dir / "content") << "a file, not a folder";
    const Outcome made = Hideseek("asset make " + (dir / "content").string());
    EXPECT_EQ(made.status, 1);
    EXPECT_NE(made.err.find((dir / "content").string()), std::string::npos) << made.err;
}

}  // namespace
