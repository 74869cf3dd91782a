// UTF-8 decoding and the line layout of the glyph atlas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/text_atlas_local.h"
#include "engine/render/ui_pass.h"
#include "tests/support/offscreen_gl.h"

namespace {

// Checks two things: how UTF-8 bytes become code points, and how a line of text becomes glyph
// rectangles cut from a shared atlas. Decode calls NextCodePoint until it returns false, and the
// byte index carried between calls is what moves through the text. The atlas tests lay out short
// strings with the UI font and compare positions and glyph counts. Their fixture declares the GL
// context before the atlas, so the atlas is destroyed first, while the context still exists.
std::vector<uint32_t> Decode(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    uint32_t cp = 0;
    while (engine::NextCodePoint(text, i, cp)) out.push_back(cp);
    return out;
}

struct Utf8Case {
    // Read up to the first NUL, because Decode receives a string_view built from this pointer; a
    // row cannot hold a zero byte.
    const char* bytes;
    std::vector<uint32_t> codePoints;
};

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesAndReplacesWhatIsMalformed) { EXPECT_EQ(Decode(GetParam().bytes), GetParam().codePoints); }

// A malformed sequence gives one U+FFFD for each byte that fits nowhere, and decoding resumes at
// the very next byte: in E2 28 A1 the 28 is no continuation byte, so it survives as '(' between
// two replacements. The literal "\x80" "A" is split because A is a hex digit and would otherwise
// join the escape.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8,
    ::testing::Values(Utf8Case{"Ab", {'A', 'b'}}, Utf8Case{"\xC3\xA9", {0xE9}}, Utf8Case{"\xE2\x82\xAC", {0x20AC}},
                      Utf8Case{"\xF0\x9F\x99\x82", {0x1F642}},
                      Utf8Case{"\xC3", {0xFFFD}},                     // cut short
                      Utf8Case{"\x80" "A", {0xFFFD, 'A'}},            // a stray continuation byte
                      Utf8Case{"\xC0\xAF", {0xFFFD, 0xFFFD}},         // an overlong '/'
                      Utf8Case{"\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // five bytes: never
                      Utf8Case{"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
                      Utf8Case{"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}}));

class TextAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl.Available()) GTEST_SKIP() << gl.Error();
        std::string error;
        ASSERT_TRUE(atlas.Init(engine::FindUIFont(), error)) << error;
    }
    test::OffscreenGL gl{8, 8};
    engine::TextAtlas atlas;
};

TEST_F(TextAtlasTest, LaysALineOutOnItsBaselineAtTheBucketAbove) {
    const engine::TextLine& line = atlas.LayOut("Hg x", 30);
    EXPECT_EQ(line.pixelSize, engine::TextAtlas::BucketFor(30));
    EXPECT_GE(line.pixelSize, 30);
    ASSERT_EQ(line.glyphs.size(), 3u) << "the space has no ink";
    // Indexes follow the inked characters, so x is glyph 2 although it is character 3 of the
    // string.
    const engine::GlyphQuad &h = line.glyphs[0], &g = line.glyphs[1], &x = line.glyphs[2];
    EXPECT_LE(h.min.y, 1) << "H stands on the baseline";
    EXPECT_GT(h.max.y, line.pixelSize * 0.6f);
    EXPECT_LT(g.min.y, -line.pixelSize * 0.1f) << "g hangs below it";
    EXPECT_LT(h.max.x, g.max.x);
    EXPECT_GT(x.min.x, g.max.x) << "the space moves the pen on";
    EXPECT_LE(x.max.x, line.width + 2);
    EXPECT_GT(line.ascent, 0);
    EXPECT_LT(line.descent, 0);
}

TEST_F(TextAtlasTest, KeepsOneGlyphPerCharacterAndSize) {
    atlas.LayOut("aab", 20);
    EXPECT_EQ(atlas.GlyphCount(), 2);
    atlas.LayOut("ba", 20);
    EXPECT_EQ(atlas.GlyphCount(), 2);
    // Glyphs are keyed by size as well as character, so a and b are added a second time: 2 + 2 =
    // 4.
    atlas.LayOut("ba", 60);
    EXPECT_EQ(atlas.GlyphCount(), 4) << "another size bucket";
    atlas.LayOut("\x01\t", 20);
    EXPECT_EQ(atlas.GlyphCount(), 4) << "control characters are left out";
    EXPECT_EQ(atlas.LayOut("\x01\t", 20).width, 0);
}

}  // namespace
