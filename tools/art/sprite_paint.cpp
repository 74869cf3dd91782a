/*
 * Paints images pixel by pixel from signed-distance functions. Fill and Cut visit each pixel, take
 * its centre as a point with y up, and turn the shape's distance there into coverage; Fill blends
 * colour by it, Cut lowers alpha. Each call works on what earlier ones left, so their order
 * matters.
 */
#include "tools/art/sprite_paint.h"

#include <algorithm>
#include <cmath>

namespace art {

using engine::kDegToRad;
using engine::Length;

namespace {

// Straight-alpha "over": paint of alpha `a` on top of what the pixel holds.
Color Over(Color under, Color paint, float a) {
    const float outA = a + under.a * (1 - a);
    // Clear paint over a clear pixel would divide by zero below.
    if (outA <= 0) return {0, 0, 0, 0};
    const auto mix = [&](float top, float bottom) { return (top * a + bottom * under.a * (1 - a)) / outA; };
    return {mix(paint.r, under.r), mix(paint.g, under.g), mix(paint.b, under.b), outA};
}

// One pixel of soft edge: full inside, none outside, linear across the edge.
float Coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

}  // namespace

void SpritePainter::Fill(const ShapeDistance& shape, Color colour) {
    Fill(shape, [colour](Vec2) { return colour; });
}

void SpritePainter::Fill(const ShapeDistance& shape, const ShapeShade& shade) {
    for (int y = 0; y < image_.height; ++y)
        for (int x = 0; x < image_.width; ++x) {
            // Row 0 is the top of the image, so in a 128-high picture it gets y = 127.5.
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(image_.height - y) - 0.5f};
            const float cover = Coverage(shape(p));
            if (cover <= 0) continue;
            const Color paint = shade(p);
            image_.Set(x, y, Over(image_.At(x, y), paint, cover * paint.a));
        }
}

void SpritePainter::Cut(const ShapeDistance& shape) {
    for (int y = 0; y < image_.height; ++y)
        for (int x = 0; x < image_.width; ++x) {
            const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(image_.height - y) - 0.5f};
            const float cover = Coverage(shape(p));
            if (cover <= 0) continue;
            Color c = image_.At(x, y);
            c.a *= 1 - cover;
            image_.Set(x, y, c);
        }
}

float CircleDistance(Vec2 p, Vec2 centre, float radius) { return Length(p - centre) - radius; }

float RoundedBoxDistance(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    // A radius above either half-size would turn the inner, unrounded box inside out.
    radius = std::min({radius, half.x, half.y});
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius, radius);
    // The first term counts outside the inner box, the second inside it. With half {63, 63} and
    // radius 40, the centre has q = -23 and gives -23 - 40 = -63.
    return Length(glm::max(q, Vec2(0, 0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // Equal ends would divide by zero; t = 0 leaves a circle round a.
    const float t = lengthSquared > 0 ? std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f) : 0.0f;
    return Length(p - (a + ab * t)) - halfWidth;
}

float PolygonDistance(Vec2 p, const std::vector<Vec2>& corners) {
    // Nearest edge for the size, crossings of a ray for inside or out.
    float nearest = 1e30f;
    bool inside = false;
    // j trails i, so the first edge joins the last corner to the first.
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Vec2 a = corners[j], b = corners[i];
        nearest = std::min(nearest, SegmentDistance(p, a, b, 0));
        // The uneven > tests count a corner at the ray's height once and skip level edges, which
        // would divide by zero.
        if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
    }
    return inside ? -nearest : nearest;
}

Vec2 Rotated(Vec2 p, Vec2 centre, float degrees) {
    const float c = std::cos(degrees * kDegToRad), s = std::sin(degrees * kDegToRad);
    const Vec2 d = p - centre;
    return centre + Vec2(d.x * c - d.y * s, d.x * s + d.y * c);
}

Color MixColor(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace art
