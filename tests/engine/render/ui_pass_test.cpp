// The UI pass drawing into an off-screen GL framebuffer: small canvases built
// from scene text, drawn over black, and the picture read back and sampled.
//
// The canvas is laid out for 200x200 on a 200x200 screen, so one canvas unit
// is one pixel and the rectangles below are in pixels from the bottom left.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

#include "engine/ads/ad_network.h"
#include "engine/ads/rewarded_video_ad.h"
#include "engine/core/log.h"
#include "engine/render/gl_local.h"
#include "engine/render/gl_program_local.h"
#include "engine/render/ui_pass.h"
#include "engine/ui/controls.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/text_label.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_system.h"
#include "tests/support/offscreen_gl.h"
#include "tests/support/test_world.h"

namespace {

using engine::Color;
using engine::Vec2;

// Builds small UI scenes as JSON text, draws them with the UI pass into an off-screen framebuffer
// and samples the pixels that come back. Element and CanvasScene make the text, Load turns it into
// a live world and steps it once, and Draw clears, renders and returns the picture, leaving its
// counts in the shared stats. Tests then change a component or send pointer input and draw again
// to compare pictures. Pointer input and ad changes are followed by a step of the world before the
// next draw.
constexpr int kSide = 200;

// An element with its bottom-left corner at (x, y), w x h pixels, and the given components after its UIRect.
std::string Element(const std::string& name, int x, int y, int w, int h, const std::string& components,
                    const std::string& more = "") {
    // The components string must hold at least one component, since a comma is written before it.
    // The text in more lands after the closing bracket of the components array, so it has to begin
    // with its own comma, as the ", \"children\": [...]" callers do.
    return R"({"name": ")" + name + R"(", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [0, 0], )" +
           R"("pivot": [0, 0], "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "size": [)" + std::to_string(w) + ", " + std::to_string(h) + "]}, " + components + "]" + more + "}";
}

std::string CanvasScene(const std::string& children) {
    // The reference resolution equals kSide both ways; changing one without the other would scale
    // the canvas and move every sampled pixel.
    return R"({"format": "hideseek-scene", "name": "UI", "objects": [{"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [200, 200]}, {"type": "UIRect"}], "children": [)" +
           children + "]}]}";
}

// Adds the differences of the three channels and ignores alpha. The tolerance of Near is therefore
// a budget for the whole colour: (0.95, 0.03, 0) against pure red gives 0.05 + 0.03 = 0.08 and
// passes at 0.1, while 0.04 off in each channel gives 0.12 and fails.
float Gap(Color a, Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
bool Near(Color a, Color b, float tolerance = 0.1f) { return Gap(a, b) <= tolerance; }
bool Black(Color c) { return c.r + c.g + c.b < 0.05f; }
// The spread between the strongest and weakest channel: any grey gives 0, and the button colour
// (0.2, 0.6, 1) gives 0.8.
float Saturation(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

class UIPassTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can
        // use the context and the pass without checking them again.
        if (!gl.Available()) GTEST_SKIP() << "no off-screen GL here: " << gl.Error();
        engine::UISystem::Of(t.world())->SetScreenSize({kSide, kSide});
        std::string error;
        ASSERT_TRUE(pass.Init(engine::FindUIFont(), error)) << error;
        pass.UseSprites(&test::Sprites());
    }

    void Load(const std::string& children) {
        t.LoadText(CanvasScene(children));
        // One frame runs before the test looks at anything, so a test that calls Load twice also
        // gets a stepped world the second time.
        t.Step();
    }

    // Clears to black, draws the UI and reads the picture back.
    engine::Image Draw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Reset here so that the counts a test reads belong to its latest Draw and not to the sum
        // of several.
        stats = {};
        pass.Draw(t.world(), {kSide, kSide}, stats);
        // Taken after the pass and before the read-back, so an error reported here comes from
        // drawing and not from reading the pixels.
        EXPECT_EQ(engine::TakeGlErrors(), "");
        return gl.Read();
    }

    // A pixel by UI coordinates (origin at the bottom left).
    static Color At(const engine::Image& image, int x, int y) { return image.At(x, kSide - 1 - y); }

    engine::SceneObject& Find(const std::string& path) { return t.Find("Canvas/" + path); }
    engine::UISystem& ui() { return *engine::UISystem::Of(t.world()); }

    // Declared first so that it is destroyed last: members go in reverse order, and the pass must
    // release its GL objects while the context is still there.
    test::OffscreenGL gl{kSide, kSide};
    test::TestWorld t;
    engine::UIPass pass;
    engine::RenderStats stats;
};

// ---- images ----

TEST_F(UIPassTest, AnImagesColourFillsItsRectAndNothingElse) {
    Load(Element("Red", 40, 60, 80, 40, R"({"type": "UIImage", "color": [1, 0, 0, 1]})"));
    const engine::Image image = Draw();
    // The rect covers x 40 to 120 and y 60 to 100. These samples lie one or two pixels inside its
    // edges and those on the next line two pixels outside, which leaves the boundary pixels
    // themselves untested.
    for (auto [x, y] : {std::pair{41, 61}, {80, 80}, {118, 98}}) EXPECT_TRUE(Near(At(image, x, y), {1, 0, 0, 1})) << x << "," << y;
    for (auto [x, y] : {std::pair{38, 80}, {122, 80}, {80, 58}, {80, 102}}) EXPECT_TRUE(Black(At(image, x, y))) << x << "," << y;
    EXPECT_EQ(stats.drawCalls, 1);
    // A plain image is one quad, hence two triangles, and nothing else on the canvas adds to the
    // counts.
    EXPECT_EQ(stats.triangles, 2);
}

TEST_F(UIPassTest, HalfSeeThroughColourBlendsOverWhatIsBelow) {
    Load(Element("Under", 20, 20, 160, 160, R"({"type": "UIImage", "color": [0, 0, 1, 1]})") + "," +
         Element("Over", 20, 20, 160, 160, R"({"type": "UIImage", "color": [1, 0, 0, 0.5]})"));
    // Half of red plus half of the blue below gives (0.5, 0, 0.5).
    EXPECT_TRUE(Near(At(Draw(), 100, 100), {0.5f, 0, 0.5f, 1}, 0.05f));
}

struct FillCase {
    const char* method;
    float amount;
    // Sample points in UI pixels: the first list must show the fill colour, the second must stay
    // black.
    std::vector<std::pair<int, int>> coloured, clear;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter of a
// failing case, instead of dumping the bytes of the struct.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.method << " " << c.amount; }

class ImageFills : public UIPassTest, public ::testing::WithParamInterface<FillCase> {};

// The image spans 20..180 both ways; its middle is (100, 100).
TEST_P(ImageFills, ColourOnlyWhatTheFillShows) {
    const FillCase& c = GetParam();
    Load(Element("Bar", 20, 20, 160, 160, R"({"type": "UIImage", "color": [0, 1, 0, 1], "fillMethod": ")" +
                                              std::string(c.method) + R"(", "fillAmount": )" + std::to_string(c.amount) + "}"));
    const engine::Image image = Draw();
    for (auto [x, y] : c.coloured) EXPECT_TRUE(Near(At(image, x, y), {0, 1, 0, 1})) << "coloured at " << x << "," << y;
    for (auto [x, y] : c.clear) EXPECT_TRUE(Black(At(image, x, y))) << "clear at " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Methods, ImageFills,
    ::testing::Values(FillCase{"Horizontal", 0.5f, {{22, 100}, {97, 40}, {97, 178}}, {{103, 100}, {178, 40}}},
                      FillCase{"Vertical", 0.25f, {{100, 22}, {40, 57}}, {{100, 63}, {100, 170}}},
                      // Clockwise from the top: a quarter is the top right.
                      FillCase{"Radial360", 0.25f, {{140, 140}, {103, 175}, {175, 103}}, {{60, 140}, {140, 60}, {60, 60}}},
                      FillCase{"Radial360", 0.125f, {{110, 175}}, {{175, 110}, {90, 175}}},
                      FillCase{"Radial360", 0.75f, {{140, 140}, {140, 60}, {60, 60}, {30, 97}}, {{60, 140}, {30, 103}}},
                      FillCase{"None", 0.3f, {{25, 25}, {175, 175}}, {}}),
    [](const ::testing::TestParamInfo<FillCase>& c) {
        // Test names must be unique and hold no dot, so the amount is written in thousandths:
        // Radial360 at 0.125 becomes Radial360125. Two rows with the same method need amounts that
        // differ in this form.
        return std::string(c.param.method) + std::to_string(static_cast<int>(c.param.amount * 1000));
    });

TEST_F(UIPassTest, AStretchedRoundedSpriteKeepsRoundCornersAndStraightSides) {
    Load(Element("Panel", 20, 80, 160, 40, R"({"type": "UIImage", "sprite": "rounded", "color": [1, 0.5, 0, 1]})"));
    const engine::Image image = Draw();
    const Color orange{1, 0.5f, 0, 1};
    EXPECT_TRUE(Near(At(image, 100, 100), orange));
    // One pixel inside the left edge, where full colour shows that the side is straight. The
    // corner sample below is just as near the edge and yet black, so the two together tell a
    // rounded outline from an image that merely shrank.
    EXPECT_TRUE(Near(At(image, 21, 100), orange, 0.2f)) << "the middle of the left side";
    EXPECT_TRUE(Near(At(image, 100, 81), orange, 0.2f)) << "the middle of the bottom";
    EXPECT_TRUE(Black(At(image, 21, 81))) << "the corner is cut round";
    EXPECT_TRUE(Black(At(image, 178, 118)));
}

TEST_F(UIPassTest, ASpriteTheTableDoesNotHaveIsAPlainRectangleAndOneWarning) {
    engine::LogCapture log;
    Load(Element("Odd", 50, 50, 100, 100, R"({"type": "UIImage", "sprite": "no_such_sprite", "color": [0, 0, 1, 1]})"));
    // Drawn once here and again below, so that the single warning expected at the end also proves
    // it is not repeated for each frame.
    Draw();
    EXPECT_TRUE(Near(At(Draw(), 51, 51), {0, 0, 1, 1}));
    EXPECT_EQ(log.Count("UI: no sprite named 'no_such_sprite' (assets/sprites.json); drawn as a plain rectangle"), 1);
}

// ---- text ----

struct TextCase {
    const char* text;
    int fontSize, x, y, w, h;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.text << "\" at " << c.fontSize; }

class TextLabels : public UIPassTest, public ::testing::WithParamInterface<TextCase> {};

// Scans the whole picture instead of a few points, since the exact glyph shapes depend on the
// font. Each pixel that is not black must lie in the rect, and the strongly yellow ones give a
// bounding box whose middle is compared with the middle of the rect.
TEST_P(TextLabels, DrawInTheirColourCentredAndOnlyInsideTheirRect) {
    const TextCase& c = GetParam();
    Load(Element("Label", c.x, c.y, c.w, c.h,
                 R"({"type": "TextLabel", "text": ")" + std::string(c.text) + R"(", "fontSize": )" +
                     std::to_string(c.fontSize) + R"(, "color": [1, 1, 0, 1]})"));
    const engine::Image image = Draw();
    int inked = 0, strayed = 0;
    // The box starts inverted so that the first inked pixel sets all four sides. With no ink at
    // all the middle would come out as (200 - 1) / 2 = 99.5, close enough to 100 to pass as
    // centred for some rows; the check on the inked count is what catches an empty picture.
    int left = kSide, right = -1, bottom = kSide, top = -1;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const Color p = At(image, x, y);
            if (Black(p)) continue;
            // One pixel of slack on each side allows for antialiased edges that touch the
            // neighbouring pixel.
            const bool inside = x >= c.x - 1 && x <= c.x + c.w && y >= c.y - 1 && y <= c.y + c.h;
            if (!inside) ++strayed;
            // Faint edge pixels count as strays when outside the rect, but are kept out of the
            // bounding box, where they would blur the measured middle.
            if (p.r < 0.5f || std::abs(p.r - p.g) > 0.1f || p.b > 0.1f) continue;  // yellow, at least half covered
            ++inked;
            left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
        }
    EXPECT_GT(inked, 20) << "pixels of the text's colour";
    EXPECT_EQ(strayed, 0) << "pixels outside the rect";
    EXPECT_NEAR((left + right) / 2.0, c.x + c.w / 2.0, 3) << "centred across";
    EXPECT_NEAR((bottom + top) / 2.0, c.y + c.h / 2.0, 3) << "centred up and down";
}

// Two rows ask for more than their rect can hold, one too wide and one too tall at size 90 in a
// height of 40, and must still stay inside and centred. The last literal is split because 5 is a
// hex digit and would be read as part of the escape before it.
INSTANTIATE_TEST_SUITE_P(Lines, TextLabels,
                         ::testing::Values(TextCase{"HIDE", 30, 40, 80, 120, 40},
                                           TextCase{"A LINE FAR TOO LONG", 30, 20, 90, 160, 30},
                                           TextCase{"BIG", 90, 70, 20, 60, 40},
                                           TextCase{"\xE2\x82\xAC" "5", 40, 60, 120, 80, 50}));

TEST_F(UIPassTest, TheGlyphAtlasRasterisesAGlyphOnceForItsSize) {
    Load(Element("Label", 10, 80, 180, 40, R"({"type": "TextLabel", "text": "Hello", "fontSize": 30})"));
    // Loading and stepping the scene rasterises nothing; glyphs enter the atlas when the text is
    // first drawn.
    EXPECT_EQ(pass.GlyphCount(), 0);
    Draw();
    const int first = pass.GlyphCount();
    EXPECT_EQ(first, 4) << "H, e, l, o";
    Draw();
    EXPECT_EQ(pass.GlyphCount(), first) << "a second draw of the same text";
    auto& label = *Find("Label").GetComponent<engine::TextLabel>();
    // The lower-case h is a different glyph from the H already held, while o and l are reused, so
    // the count goes from 4 to 6.
    label.SetText("hollow");
    Draw();
    EXPECT_EQ(pass.GlyphCount(), first + 2) << "only h and w are new";
}

// ---- buttons and sliders ----

const std::string kButton = Element("Button", 50, 70, 100, 60,
                                    R"({"type": "UIImage", "color": [0.2, 0.6, 1, 1]}, {"type": "UIButton"})");

TEST_F(UIPassTest, APressedButtonIsDarkerAndSmaller) {
    Load(kButton);
    const engine::Image released = Draw();
    // The press is given in UI coordinates at the middle of the button, and takes a step of the
    // world before the button reports it.
    ui().PointerDown(0, {100, 100});
    t.Step();
    ASSERT_TRUE(Find("Button").GetComponent<engine::UIButton>()->IsPressed());
    const engine::Image pressed = Draw();
    const Color up = At(released, 100, 100), down = At(pressed, 100, 100);
    // The released colour sums to 0.2 + 0.6 + 1 = 1.8, so the pressed one has to come out below
    // about 1.5.
    EXPECT_LT(down.r + down.g + down.b, up.r + up.g + up.b - 0.3f);
    EXPECT_TRUE(Near(At(released, 51, 100), up)) << "just inside the edge";
    // The button spans x 50 to 150 and shrinks towards its middle, so the pixel at 51 is the first
    // to be uncovered while (100, 100) stays on it.
    EXPECT_TRUE(Black(At(pressed, 51, 100))) << "the pressed button shrank away from its edge";
    ui().PointerUp(0, {100, 100});
    t.Step();
    EXPECT_TRUE(Near(At(Draw(), 100, 100), up)) << "released again";
}

TEST_F(UIPassTest, AButtonThatCannotBeUsedIsGreyedWithWhatIsOnIt) {
    // The badge is placed from the button's bottom-left corner and covers x 50 to 90. In the loop
    // below, (70, 100) therefore samples the badge and (120, 100) the button's own image.
    Load(Element("Button", 50, 70, 100, 60, R"({"type": "UIImage", "color": [0.2, 0.6, 1, 1]}, {"type": "UIButton"})",
                 R"(, "children": [)" + Element("Badge", 0, 0, 40, 60, R"({"type": "UIImage", "color": [1, 0, 0, 1]})") + "]"));
    const engine::Image usable = Draw();
    Find("Button").GetComponent<engine::UIButton>()->SetUsable(false);
    const engine::Image greyed = Draw();
    for (auto [x, y] : {std::pair{120, 100}, {70, 100}}) {
        EXPECT_GT(Saturation(At(usable, x, y)), 0.5f) << x;
        // Compared with the usable colour and not with a fixed limit: the button's 0.8 must fall
        // below about 0.24 and the red badge's 1 below about 0.3.
        EXPECT_LT(Saturation(At(greyed, x, y)), Saturation(At(usable, x, y)) * 0.3f) << x;
    }
}

TEST_F(UIPassTest, ASlidersHandleAndFillFollowItsValue) {
    Load(Element("Slider", 20, 90, 160, 20, R"({"type": "UIImage", "color": [0.1, 0.2, 0.6, 1]}, {"type": "UISlider", "value": 0.25})"));
    auto& slider = *Find("Slider").GetComponent<engine::UISlider>();
    // The red channel alone finds the handle, because the track has just 0.1 of it.
    const auto handleAt = [](const engine::Image& image, int x) { return At(image, x, 100).r > 0.85f; };
    const engine::Image quarter = Draw();
    // The slider runs from x 20 to 180, so 0.25 puts the handle near 20 + 40 = 60 and 0.75 near
    // 140. The point at 120 lies past the handle in the first picture and before it in the second,
    // which lets one pixel show both the bare track and the fill.
    EXPECT_TRUE(handleAt(quarter, 60));
    EXPECT_FALSE(handleAt(quarter, 140));
    const Color track = At(quarter, 120, 100);
    EXPECT_TRUE(Near(track, {0.1f, 0.2f, 0.6f, 1})) << "past the handle: the bare track";
    slider.SetValue(0.75f);
    const engine::Image threeQuarters = Draw();
    EXPECT_FALSE(handleAt(threeQuarters, 60));
    EXPECT_TRUE(handleAt(threeQuarters, 140));
    const Color filled = At(threeQuarters, 120, 100);
    EXPECT_GT(Gap(filled, track), 0.4f) << "up to the handle: the filled part";
    EXPECT_GT(filled.b, filled.r) << "in the track's own hue";
}

// ---- screens ----

TEST_F(UIPassTest, AnInactiveScreenDrawsNothingUntilItIsShown) {
    // The rect is anchored to all four corners of the canvas with no extra size, so it covers the
    // full 200 by 200 once shown.
    Load(R"({"name": "Screen", "active": false, "components": [
            {"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "UIImage", "color": [1, 1, 1, 1]}],
         "children": [)" +
         Element("Label", 0, 80, 200, 40, R"({"type": "TextLabel", "text": "HIDDEN", "color": [1, 0, 0, 1]})") + "]}");
    // Samples one pixel in four both ways, 50 x 50 = 2500 points, so a fully covered canvas gives
    // exactly that number.
    const auto lit = [](const engine::Image& image) {
        int n = 0;
        for (int y = 0; y < kSide; y += 4)
            for (int x = 0; x < kSide; x += 4) n += !Black(At(image, x, y));
        return n;
    };
    EXPECT_EQ(lit(Draw()), 0);
    // A black picture alone could also come from something drawn invisibly; zero calls shows that
    // the inactive screen and its child label were passed over.
    EXPECT_EQ(stats.drawCalls, 0);
    Find("Screen").SetActive(true);
    EXPECT_EQ(lit(Draw()), 50 * 50);
}

// A screen is sent to GL at once and drawn in one call per run of the same
// paint (plain colour, sprite, text), each with a shader that samples only what
// that paint needs.
TEST_F(UIPassTest, AScreenDrawsEachRunOfOnePaintInOneCall) {
    std::string sprites, labelled;
    for (int i = 0; i < 6; ++i) {
        // Two different sprites take turns, so the single call expected below shows that a change
        // of sprite within one page does not end a run.
        const std::string image = R"({"type": "UIImage", "sprite": ")" + std::string(i % 2 ? "button" : "star") + R"("})";
        sprites += (i ? "," : "") + Element("Cell" + std::to_string(i), 10 + 30 * i, 20, 28, 60, image);
        labelled += (i ? "," : "") + Element("Cell" + std::to_string(i), 10 + 30 * i, 20, 28, 60, image,
                                             R"(, "children": [)" + Element("Label", 0, 0, 28, 20, R"({"type": "TextLabel", "text": "7"})") + "]");
    }
    Load(sprites);
    Draw();
    EXPECT_EQ(stats.drawCalls, 1) << "six sprites of one page";
    Load(labelled);
    Draw();
    // Each label is drawn right after its own cell and before the next one, so the paint changes
    // at every step: 6 cells x 2 paints = 12 runs. Grouping by paint would give fewer calls but
    // would break the drawing order.
    EXPECT_EQ(stats.drawCalls, 12) << "sprite, text, sprite, text...";
    EXPECT_GT(stats.triangles, 6 * 2 + 6 * 2);
}

// Runs of different paints, one over the other, still blend in drawing order.
TEST_F(UIPassTest, PlainColourSpritesAndTextBlendInDrawingOrder) {
    Load(Element("Blue", 0, 0, 200, 200, R"({"type": "UIImage", "color": [0, 0, 1, 1]})") + "," +
         Element("Sprite", 40, 40, 120, 120, R"({"type": "UIImage", "sprite": "rounded", "color": [1, 1, 1, 1]})") + "," +
         Element("Text", 40, 40, 120, 60, R"({"type": "TextLabel", "text": "HHH", "fontSize": 60, "color": [1, 0, 0, 1]})") +
         "," + Element("Veil", 100, 100, 100, 100, R"({"type": "UIImage", "color": [0, 1, 0, 0.5]})"));
    const engine::Image image = Draw();
    EXPECT_TRUE(Near(At(image, 20, 20), {0, 0, 1, 1})) << "the plain colour under everything";
    EXPECT_TRUE(Near(At(image, 70, 130), {1, 1, 1, 1})) << "the sprite over it";
    // The veil is half-transparent green: over white it gives (0.5, 1, 0.5), and over the blue at
    // (180, 180), outside the sprite, (0, 0.5, 0.5).
    EXPECT_TRUE(Near(At(image, 130, 130), {0.5f, 1, 0.5f, 1}, 0.05f)) << "the veil over the sprite";
    EXPECT_TRUE(Near(At(image, 180, 180), {0, 0.5f, 0.5f, 1}, 0.05f)) << "the veil over the plain colour";
    int red = 0;
    // The scan stops at 100 both ways because the veil begins there and would tint the red.
    // Counting matching pixels avoids depending on where the strokes of the letters fall.
    for (int y = 40; y < 100; ++y)
        for (int x = 40; x < 100; ++x) red += Near(At(image, x, y), {1, 0, 0, 1});
    EXPECT_GT(red, 20) << "the text over the sprite";
}

// ---- the test ad ----

TEST_F(UIPassTest, TheTestAdCoversTheScreenAndOffersItsCloseButtonOnlyWhenItMayClose) {
    // A black image below makes any spot the ad leaves open read as black, which is what the
    // coverage loop looks for.
    Load(Element("Under", 0, 0, 200, 200, R"({"type": "UIImage", "color": [0, 0, 0, 1]})"));
    engine::AdNetwork& network = *engine::AdNetwork::Of(t.world());
    // Turned off so that the ad stays up after its time is over, long enough to sample the close
    // button, and leaves when Close is called.
    network.SetClosesByItself(false);
    engine::RewardedVideoAd ad(network, "rewarded-test");
    ad.Load({});
    // A tenth of a second beyond the configured time keeps frame rounding from ending the wait
    // just short of it.
    t.StepSeconds(network.Settings().loadSeconds + 0.1);
    ASSERT_TRUE(ad.IsReady());
    ad.Show();
    t.Step();
    ASSERT_TRUE(network.Presentation().has_value());
    ASSERT_FALSE(network.Presentation()->canClose);

    const engine::AdCloseButton close = engine::AdCloseButtonRect({kSide, kSide});
    const Vec2 centre = (close.min + close.max) * 0.5f;
    const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
    // A rise of 0.3 of the button's height is 60 percent of the way from the centre to its top
    // edge: still on the disc, but clear of the white cross at the centre.
    const int discY = cy + static_cast<int>((close.max.y - close.min.y) * 0.3f);  // between the arms of the cross
    const engine::Image playing = Draw();
    // Samples every eighth pixel, starting two in from the border. ASSERT stops at the first miss
    // instead of reporting hundreds of points.
    for (int y = 2; y < kSide; y += 8)
        for (int x = 2; x < kSide; x += 8) ASSERT_FALSE(Black(At(playing, x, y))) << "uncovered at " << x << "," << y;
    const Color background = At(playing, cx, cy);
    EXPECT_LT(background.r, 0.8f) << "no cross yet";
    // What the ad covers need not be drawn: the ad alone gives the same picture.
    const int64_t everything = stats.triangles;
    stats = {};
    // Calls the pass directly because Draw has no way to hand over the last argument, which leaves
    // out the UI under the ad; that also means the counts must be reset by hand.
    pass.Draw(t.world(), {kSide, kSide}, stats, true);
    // Equal pictures would not show that anything was left out, so the triangle count has to drop
    // as well.
    EXPECT_LT(stats.triangles, everything);
    const engine::Image alone = gl.Read();
    for (int y = 2; y < kSide; y += 8)
        for (int x = 2; x < kSide; x += 8) ASSERT_TRUE(Near(At(alone, x, y), At(playing, x, y), 0.02f)) << x << "," << y;

    t.StepSeconds(network.Settings().adSeconds + 0.1);
    ASSERT_TRUE(network.Presentation()->canClose);
    const engine::Image closable = Draw();
    // The wide tolerance leaves room for smoothing on the thin strokes of the cross.
    EXPECT_TRUE(Near(At(closable, cx, cy), {1, 1, 1, 1}, 0.3f)) << "the white cross";
    const Color disc = At(closable, cx, discY);
    EXPECT_LT(disc.r + disc.g + disc.b, 1.0f) << "on its dark disc";
    // Measured at the same pixel as in the earlier picture, so the difference comes from the disc
    // appearing and not from a background that varies across the screen.
    EXPECT_GT(Gap(disc, At(playing, cx, discY)), 0.5f);

    EXPECT_TRUE(network.Close());
    t.Step(2);
    EXPECT_FALSE(network.Presentation().has_value());
    // With the ad gone, the black image loaded at the start is visible again.
    EXPECT_TRUE(Black(At(Draw(), 100, 100))) << "gone with the ad";
}

TEST(UIPassFont, AFontThatCannotBeOpenedIsRefusedWithItsName) {
    // A context of its own instead of the fixture, whose SetUp already initialises the pass with a
    // font that works.
    test::OffscreenGL gl(8, 8);
    if (!gl.Available()) GTEST_SKIP() << gl.Error();
    engine::UIPass pass;
    std::string error;
    EXPECT_FALSE(pass.Init("/no/such/font.ttf", error));
    EXPECT_NE(error.find("/no/such/font.ttf"), std::string::npos) << error;
    // With no path there is no file to name, so the message points to the font package to install
    // instead.
    EXPECT_FALSE(pass.Init("", error));
    EXPECT_NE(error.find("fonts-dejavu-core"), std::string::npos) << error;
}

}  // namespace
