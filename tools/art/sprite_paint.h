#pragma once
// Painting pictures by code (the generator of the screens' sprites). Shapes are signed distances in sprite pixels
// (negative inside), so that every edge gets one pixel of smooth coverage
// whatever the shape. Coordinates have the origin at the bottom left of the
// picture, y up, like the UI's.

#include <functional>
#include <vector>

#include "engine/core/image.h"

namespace art {

using engine::Color;
using engine::Image;
using engine::Vec2;

// Distance from a point to the shape's edge, pixels; negative inside.
using ShapeDistance = std::function<float(Vec2 p)>;
// The colour of the paint at a point (gradients, shading); straight alpha.
using ShapeShade = std::function<Color(Vec2 p)>;

class SpritePainter {
public:
    SpritePainter(int width, int height) : image_(width, height) {}

    // Lays paint over what is there, where the shape is, anti-aliased.
    void Fill(const ShapeDistance& shape, Color colour);
    void Fill(const ShapeDistance& shape, const ShapeShade& shade);
    // Makes the picture see-through where the shape is (holes, cut-outs).
    void Cut(const ShapeDistance& shape);

    int Width() const { return image_.width; }
    int Height() const { return image_.height; }
    Image Take() { return std::move(image_); }

private:
    Image image_;
};

// ---- shapes ----
float CircleDistance(Vec2 p, Vec2 centre, float radius);
// A box of half-size `half` whose corners are rounded by `radius` (within the box).
float RoundedBoxDistance(Vec2 p, Vec2 centre, Vec2 half, float radius);
// A thick line between two points, round ends.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
// Any simple polygon (corners in order, either way round).
float PolygonDistance(Vec2 p, const std::vector<Vec2>& corners);

// p turned about `centre` by `degrees` counter-clockwise.
Vec2 Rotated(Vec2 p, Vec2 centre, float degrees);
Color MixColor(Color a, Color b, float t);

}  // namespace art
