// The shapes the UI pass cuts its quads into: fills and nine-slices, on the CPU.

#include <gtest/gtest.h>

#include <vector>

#include "engine/render/ui_geometry.h"

namespace {

using engine::UIImage;
using engine::UIPolygon;
using engine::Vec2;

// Overlapping pieces count twice, so a matching total speaks against overlaps as well as gaps.
float TotalArea(const std::vector<UIPolygon>& pieces) {
    float area = 0;
    for (const UIPolygon& p : pieces) area += engine::PolygonArea(p);
    return area;
}

// One fill and the part of the image it should leave. The two numbers differ for None, which
// ignores its amount.
struct FillArea {
    UIImage::FillMethod method;
    float amount;
    float share;  // of the square's area
};

class FillAreas : public ::testing::TestWithParam<FillArea> {};

// A square about its middle: every eighth of a turn of a radial fill is an eighth of the area.
TEST_P(FillAreas, ShowTheirShareOfTheImage) {
    const FillArea& c = GetParam();
    // The square does not start at the origin, so a fill measured from zero instead of from the
    // rectangle's corner would give a wrong area.
    std::vector<UIPolygon> pieces{engine::RectPolygon({10, 20}, {110, 120}, {0, 0}, {1, 1})};
    engine::ClipToFill(pieces, c.method, c.amount, {10, 20}, {110, 120});
    // Half a unit out of 10000, which leaves room for rounding only.
    EXPECT_NEAR(TotalArea(pieces), c.share * 100 * 100, 0.5f);
}

// The radial rows keep to eighths, where the edge of the fill meets a corner or the middle of a
// side. One eighth is a triangle with two sides of 50, so 1250 of 10000; between eighths share and
// amount differ. Past one half the shape is no longer convex.
INSTANTIATE_TEST_SUITE_P(Methods, FillAreas,
                         ::testing::Values(FillArea{UIImage::FillMethod::None, 0.3f, 1},
                                           FillArea{UIImage::FillMethod::Horizontal, 0.3f, 0.3f},
                                           FillArea{UIImage::FillMethod::Horizontal, 0, 0},
                                           FillArea{UIImage::FillMethod::Vertical, 0.8f, 0.8f},
                                           FillArea{UIImage::FillMethod::Radial360, 0.125f, 0.125f},
                                           FillArea{UIImage::FillMethod::Radial360, 0.5f, 0.5f},
                                           FillArea{UIImage::FillMethod::Radial360, 0.625f, 0.625f},
                                           FillArea{UIImage::FillMethod::Radial360, 0.875f, 0.875f},
                                           FillArea{UIImage::FillMethod::Radial360, 1, 1}));

TEST(UIGeometry, ARadialFillStartsAtTheTopAndTurnsClockwise) {
    // Centred on the origin, so the signs of a corner tell which quarter it lies in. The small
    // slack below absorbs rounding at the cut.
    std::vector<UIPolygon> pieces{engine::RectPolygon({-1, -1}, {1, 1}, {0, 0}, {1, 1})};
    engine::ClipToFill(pieces, UIImage::FillMethod::Radial360, 0.25f, {-1, -1}, {1, 1});
    for (const UIPolygon& p : pieces)
        for (int i = 0; i < p.count; ++i) {
            EXPECT_GE(p.corners[static_cast<size_t>(i)].position.x, -1e-5f) << "the right half only";
            EXPECT_GE(p.corners[static_cast<size_t>(i)].position.y, -1e-5f) << "the top half only";
        }
}

TEST(UIGeometry, ACutCarriesTheTextureAlong) {
    std::vector<UIPolygon> pieces{engine::RectPolygon({0, 0}, {200, 50}, {0.25f, 0.5f}, {0.75f, 1})};
    engine::ClipToFill(pieces, UIImage::FillMethod::Horizontal, 0.4f, {0, 0}, {200, 50});
    ASSERT_EQ(pieces.size(), 1u);
    float rightmost = 0, rightmostU = 0;
    for (int i = 0; i < pieces[0].count; ++i) {
        const engine::UIVertex& v = pieces[0].corners[static_cast<size_t>(i)];
        // Keeps the u of the corner farthest right, which lies on the cut edge.
        if (v.position.x >= rightmost) rightmost = v.position.x, rightmostU = v.uv.x;
    }
    // 0.4 of 200 is 80, and u moves as far along its own range: 0.25 + 0.4 * 0.5 = 0.45.
    EXPECT_FLOAT_EQ(rightmost, 80);
    EXPECT_FLOAT_EQ(rightmostU, 0.45f) << "the image is cut, not squeezed";
}

// A 128-pixel sprite with 44-pixel borders on a 200 x 50 rectangle with 20-pixel corners.
TEST(UIGeometry, NineSlicesKeepTheCornersAndShowLessOfASqueezedMiddle) {
    std::vector<UIPolygon> pieces;
    engine::SliceNine({0, 0}, {200, 50}, 20, {0, 0}, {1, 1}, {128, 128}, 44, pieces);
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_NEAR(TotalArea(pieces), 200 * 50, 0.01f);
    // Corners 0 and 2 are opposite, so their difference gives a piece's size and the part of the
    // texture it shows.
    const auto span = [](const UIPolygon& p) {
        return std::pair{p.corners[2].position - p.corners[0].position, p.corners[2].uv - p.corners[0].uv};
    };
    const auto [cornerSize, cornerUv] = span(pieces[0]);
    EXPECT_EQ(cornerSize, Vec2(20, 20));
    EXPECT_NEAR(cornerUv.x, 44.0f / 128, 1e-6f);
    EXPECT_NEAR(cornerUv.y, 44.0f / 128, 1e-6f);
    // Pieces come row by row, so index 4 is the middle one. It is left with 200 - 2 * 20 = 160 by
    // 50 - 2 * 20 = 10.
    const auto [middleSize, middleUv] = span(pieces[4]);
    EXPECT_EQ(middleSize, Vec2(160, 10));
    // The sprite's middle is 128 - 2 * 44 = 40 pixels wide, and 160 is more than it fills at the
    // corners' scale.
    EXPECT_NEAR(middleUv.x, 40.0f / 128, 1e-6f) << "stretched: the whole middle";
    // Corners show 44 sprite pixels on 20, so 10 takes 10 * 44 / 20 = 22 of the 40 available.
    EXPECT_NEAR(middleUv.y, 22.0f / 128, 1e-6f) << "squeezed: 10 pixels at the corners' scale";
    EXPECT_NEAR(pieces[4].corners[0].uv.y + middleUv.y / 2, 0.5f, 1e-6f) << "from the sprite's middle";

    // Emptied so that the count below is of the second call alone.
    pieces.clear();
    engine::SliceNine({0, 0}, {200, 50}, 0, {0, 0}, {1, 1}, {128, 128}, 44, pieces);
    EXPECT_EQ(pieces.size(), 1u) << "no corner: one piece";
}

}  // namespace
