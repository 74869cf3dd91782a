// The screens' sprites as the generator draws them: each is the shape it should
// be, with smooth edges, and light where a UI image's colour tints it; the
// shipped sprite table gives the borders the generator drew them for.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/io/content.h"
#include "engine/io/data_asset.h"
#include "engine/ui/sprite_table.h"
#include "tests/support/test_world.h"
#include "tools/art/sprite_paint.h"
#include "tools/art/ui_sprites.h"

namespace {

struct Probe {
    const char* sprite;
    float x, y;           // a point in the picture, 0..1 from the bottom left
    float minAlpha, maxAlpha;
    const char* what;
};

class SpriteShapes : public ::testing::TestWithParam<Probe> {};

TEST_P(SpriteShapes, AreWhereTheyShouldBe) {
    const Probe& p = GetParam();
    const engine::Image image = art::DrawUiSprite(p.sprite);
    ASSERT_FALSE(image.Empty());
    const int x = static_cast<int>(p.x * static_cast<float>(image.width - 1));
    const int y = static_cast<int>((1 - p.y) * static_cast<float>(image.height - 1));
    const float alpha = image.At(x, y).a;
    EXPECT_GE(alpha, p.minAlpha) << p.what;
    EXPECT_LE(alpha, p.maxAlpha) << p.what;
}

INSTANTIATE_TEST_SUITE_P(
    Points, SpriteShapes,
    ::testing::Values(Probe{"rounded", 0.5f, 0.5f, 1, 1, "solid in the middle"},
                      Probe{"rounded", 0, 0, 0, 0, "a cut corner"},
                      Probe{"rounded", 0.01f, 0.5f, 0.9f, 1, "a straight side"},
                      Probe{"ring", 0.5f, 0.5f, 0.1f, 0.4f, "a faint middle"},
                      Probe{"ring", 0.5f, 0.962f, 0.9f, 1, "a solid rim"},
                      Probe{"star", 0.5f, 0.5f, 1, 1, "solid in the middle"},
                      Probe{"star", 0.5f, 0.1f, 0, 0, "open between the two lower points"},
                      Probe{"star", 0.5f, 0.9f, 1, 1, "the top point"},
                      Probe{"gear", 0.5f, 0.52f, 0, 0, "the hole"},
                      Probe{"knob", 0.5f, 0.5f, 1, 1, "solid"},
                      Probe{"knob", 0.02f, 0.02f, 0, 0, "round"},
                      Probe{"lock_overlay", 0.5f, 0.375f, 0, 0.05f, "the keyhole"},
                      Probe{"lock_overlay", 0.25f, 0.25f, 1, 1, "the body"},
                      Probe{"mark", 0.5f, 0.5f, 1, 1, "solid"}),
    [](const ::testing::TestParamInfo<Probe>& c) { return std::string(c.param.sprite) + "_" + std::to_string(c.index); });

// Edges are smooth, and the tinted sprites are white or nearly where they are solid,
// so that a UI image's colour comes through as it is.
TEST(UiSprites, HaveSoftEdgesAndAreLightWhereTheyAreTinted) {
    const std::set<std::string> ownColours{"coin", "lock", "close"};
    for (const std::string& name : art::UiSpriteNames()) {
        const engine::Image image = art::DrawUiSprite(name);
        int partial = 0, light = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const engine::Color c = image.At(x, y);
                partial += c.a > 0.1f && c.a < 0.9f;
                light += c.a > 0.99f && c.r > 0.88f && c.g > 0.88f && c.b > 0.88f;
            }
        EXPECT_GT(partial, image.width / 2) << name << ": anti-aliased";
        if (!ownColours.count(name)) {
            EXPECT_GT(light, image.width * image.height / 20) << name << ": white or nearly, to tint";
        }
    }
    EXPECT_TRUE(art::DrawUiSprite("no_such_sprite").Empty());
}

// Within the border a stretched sprite keeps its size, so its rounding must end
// there; the shipped table gives the game the border each picture was drawn for.
TEST(UiSprites, RoundedCornersEndInsideTheBorderTheTableGives) {
    engine::SpriteTable table;
    std::string error;
    ASSERT_TRUE(engine::LoadContentDataAsset(engine::Content(test::ShippedContentRoot()), engine::kSpriteTablePath, table,
                                             error))
        << error;
    for (const char* name : {"rounded", "button", "cell", "cell_selected"}) {
        const float border = art::UiSpriteBorder(name);
        ASSERT_GT(border, 0) << name;
        const auto entry = std::find_if(table.Sprites.begin(), table.Sprites.end(), [&](const auto& e) { return e.Name == name; });
        ASSERT_NE(entry, table.Sprites.end()) << name;
        EXPECT_EQ(entry->Border, border) << name;
        const engine::Image image = art::DrawUiSprite(name);
        const int edge = static_cast<int>(border);
        for (int y : {edge, image.height - 1 - edge}) EXPECT_GT(image.At(1, y).a, 0.9f) << name << " row " << y;
    }
    EXPECT_EQ(art::UiSpriteBorder("star"), 0);
}

TEST(SpritePainter, CoversAnEdgePixelByHowMuchOfItIsInside) {
    art::SpritePainter painter(20, 20);
    painter.Fill([](engine::Vec2 p) { return p.x - 10; }, {1, 0, 0, 1});  // the left half; the edge on a pixel border
    painter.Fill([](engine::Vec2 p) { return art::CircleDistance(p, {10, 10}, 4); }, {0, 0, 1, 0.5f});
    painter.Cut([](engine::Vec2 p) { return art::CircleDistance(p, {18, 18}, 1); });
    const engine::Image image = painter.Take();
    EXPECT_EQ(image.At(9, 0).a, 1.0f);
    EXPECT_EQ(image.At(10, 0).a, 0.0f);
    const engine::Color mixed = image.At(9, 10);  // blue at half over red
    EXPECT_NEAR(mixed.r, 0.5f, 0.01f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.01f);
    EXPECT_NEAR(image.At(11, 10).a, 0.5f, 0.01f) << "blue at half over nothing";
    EXPECT_EQ(image.At(18, 1).a, 0.0f) << "cut out";
}

}  // namespace
