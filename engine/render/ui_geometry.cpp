/*
 * Cuts quads into convex polygons with matching texture coordinates, without touching GL. A
 * rectangle, whole or sliced in nine, becomes a list of pieces, and a fill then trims the pieces
 * against one or more lines. All cutting goes through one half-plane clip that interpolates the
 * texture coordinates, so a trimmed sprite is cut off and not squeezed. The functions keep no
 * state; slicing appends to the caller's list, while a partial fill replaces it.
 */
#include "engine/render/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// uvMin goes with min and uvMax with max, so a range given in reverse flips the image.
UIPolygon RectPolygon(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax) {
    UIPolygon p;
    p.corners[0] = {{min.x, min.y}, {uvMin.x, uvMin.y}};
    p.corners[1] = {{max.x, min.y}, {uvMax.x, uvMin.y}};
    p.corners[2] = {{max.x, max.y}, {uvMax.x, uvMax.y}};
    p.corners[3] = {{min.x, max.y}, {uvMin.x, uvMax.y}};
    p.count = 4;
    return p;
}

UIPolygon ClipPolygon(const UIPolygon& polygon, Vec2 normal, float offset) {
    UIPolygon out;
    const int maxCorners = static_cast<int>(out.corners.size());
    for (int i = 0; i < polygon.count; ++i) {
        const UIVertex& a = polygon.corners[static_cast<size_t>(i)];
        const UIVertex& b = polygon.corners[static_cast<size_t>((i + 1) % polygon.count)];
        const float da = glm::dot(normal, a.position) - offset, db = glm::dot(normal, b.position) - offset;
        // A corner exactly on the line is kept here and adds no crossing below, so it appears
        // once.
        if (da <= 0 && out.count < maxCorners) out.corners[static_cast<size_t>(out.count++)] = a;
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            // da and db have opposite signs, so the divisor is not zero: distances -1 and 3 give t
            // = 0.25.
            const float t = da / (da - db);
            if (out.count < maxCorners)
                out.corners[static_cast<size_t>(out.count++)] = {a.position + (b.position - a.position) * t, a.uv + (b.uv - a.uv) * t};
        }
    }
    // A polygon that merely touches the line leaves one or two corners, which have no area.
    if (out.count < 3) out.count = 0;
    return out;
}

float PolygonArea(const UIPolygon& polygon) {
    float twice = 0;
    for (int i = 0; i < polygon.count; ++i) {
        const Vec2 a = polygon.corners[static_cast<size_t>(i)].position;
        const Vec2 b = polygon.corners[static_cast<size_t>((i + 1) % polygon.count)].position;
        // Shoelace sum: a 4 by 3 rectangle gives 24, halved to 12 below, where the absolute value
        // makes the winding irrelevant.
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

void SliceNine(Vec2 min, Vec2 max, float corner, Vec2 uvMin, Vec2 uvMax, Vec2 spriteSize, float border,
               std::vector<UIPolygon>& out) {
    // Also keeps the divisions below by border and sprite size from meeting zero.
    if (corner <= 0 || border <= 0 || spriteSize.x <= 0 || spriteSize.y <= 0) {
        out.push_back(RectPolygon(min, max, uvMin, uvMax));
        return;
    }
    const float scale = corner / border;  // screen pixels per sprite pixel in the corners
    // Along one axis: where the three pieces are on the screen, and the sprite
    // pixels each shows (the middle's may be narrower, so not contiguous).
    struct Axis {
        std::array<float, 4> screen;
        std::array<std::pair<float, float>, 3> sprite;
    };
    const auto cut = [&](float lo, float hi, float size) {
        Axis a{{lo, lo + corner, hi - corner, hi}, {}};
        // With border 8, corner 16 and a 32-pixel sprite, scale is 2. A width of 100 leaves 68
        // screen pixels, or 34 sprite pixels, limited to the 16 there are, so 8..24 is stretched;
        // a width of 40 leaves 8, so the strip is 14..18.
        const float middle = std::min((a.screen[2] - a.screen[1]) / scale, size - 2 * border);
        a.sprite = {{{0, border}, {size / 2 - middle / 2, size / 2 + middle / 2}, {size - border, size}}};
        return a;
    };
    const Axis x = cut(min.x, max.x, spriteSize.x), y = cut(min.y, max.y, spriteSize.y);
    const auto u = [&](float p) { return uvMin.x + (uvMax.x - uvMin.x) * p / spriteSize.x; };
    const auto v = [&](float p) { return uvMin.y + (uvMax.y - uvMin.y) * p / spriteSize.y; };
    for (size_t row = 0; row < 3; ++row)
        for (size_t column = 0; column < 3; ++column) {
            // When the corners take up the whole height of a wide box, the middle row is skipped
            // and six pieces remain.
            if (x.screen[column + 1] <= x.screen[column] || y.screen[row + 1] <= y.screen[row]) continue;  // no length
            out.push_back(RectPolygon({x.screen[column], y.screen[row]}, {x.screen[column + 1], y.screen[row + 1]},
                                      {u(x.sprite[column].first), v(y.sprite[row].first)},
                                      {u(x.sprite[column].second), v(y.sprite[row].second)}));
        }
}

namespace {

// Keeps the parts of the pieces on one side of a line, dropping what vanishes.
void ClipAll(const std::vector<UIPolygon>& in, Vec2 normal, float offset, std::vector<UIPolygon>& out) {
    for (const UIPolygon& p : in) {
        UIPolygon kept = ClipPolygon(p, normal, offset);
        if (kept.count) out.push_back(kept);
    }
}

// Angles clockwise from straight up, radians.
Vec2 Direction(float angle) { return {std::sin(angle), std::cos(angle)}; }

// The parts of the pieces within the sector from `from` to `to` (at most half a
// turn, so it is the meeting of two half-planes).
void ClipToSector(const std::vector<UIPolygon>& in, Vec2 centre, float from, float to, std::vector<UIPolygon>& out) {
    const Vec2 d0 = Direction(from), d1 = Direction(to);
    // For a start at 0 the ray is (0, 1) and the normal (-1, 0), which keeps x >= centre.x.
    const Vec2 afterStart{-d0.y, d0.x};  // clockwise of the start ray: cross(d0, p - c) <= 0
    const Vec2 beforeEnd{d1.y, -d1.x};   // counter-clockwise of the end ray
    std::vector<UIPolygon> half;
    ClipAll(in, afterStart, glm::dot(afterStart, centre), half);
    ClipAll(half, beforeEnd, glm::dot(beforeEnd, centre), out);
}

}  // namespace

void ClipToFill(std::vector<UIPolygon>& pieces, UIImage::FillMethod method, float amount, Vec2 min, Vec2 max) {
    if (method == UIImage::FillMethod::None || amount >= 1) return;
    if (amount <= 0) {
        pieces.clear();
        return;
    }
    std::vector<UIPolygon> out;
    switch (method) {
        case UIImage::FillMethod::Horizontal: ClipAll(pieces, {1, 0}, min.x + (max.x - min.x) * amount, out); break;
        case UIImage::FillMethod::Vertical: ClipAll(pieces, {0, 1}, min.y + (max.y - min.y) * amount, out); break;
        case UIImage::FillMethod::Radial360: {
            const Vec2 centre = (min + max) * 0.5f;
            const float turn = kTwoPi * amount;
            ClipToSector(pieces, centre, 0, std::min(turn, kPi), out);
            // Past half a turn the sector is no longer convex, so a second one takes the rest:
            // 0.75 gives the right half and then the lower left quarter. The two share an edge and
            // do not overlap.
            if (turn > kPi) ClipToSector(pieces, centre, kPi, turn, out);
            break;
        }
        case UIImage::FillMethod::None: return;
    }
    pieces = std::move(out);
}

}  // namespace engine
