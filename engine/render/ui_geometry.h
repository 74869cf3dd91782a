#pragma once
// The shapes the UI pass cuts its quads into, on the CPU: convex polygons with
// texture coordinates, rectangles sliced in nine so that stretched sprites keep
// their corners, and the part of an image that its fill shows.

#include <array>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_graphic.h"

namespace engine {

struct UIVertex {
    Vec2 position;  // UI pixels, origin at the bottom left
    Vec2 uv;
};

// Convex, corners counter-clockwise. Each clip by a line adds at most one corner.
struct UIPolygon {
    std::array<UIVertex, 12> corners;
    int count = 0;
};

UIPolygon RectPolygon(Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax);
// The part where dot(normal, position) <= offset, texture coordinates carried along.
UIPolygon ClipPolygon(const UIPolygon& polygon, Vec2 normal, float offset);
float PolygonArea(const UIPolygon& polygon);

// The rectangle min..max in nine pieces for a sprite of `spriteSize` pixels
// whose outer `border` pixels keep their shape: corners `corner` screen pixels
// square, edges stretched along their length, the middle both ways. Where the
// middle is squeezed below the corners' scale it shows a narrower strip of the
// sprite's middle instead, so that texture filtering does not blur it away.
// With no corner or border: the one rectangle.
void SliceNine(Vec2 min, Vec2 max, float corner, Vec2 uvMin, Vec2 uvMax, Vec2 spriteSize, float border,
               std::vector<UIPolygon>& out);

// Cuts the pieces of an image down to what its fill shows: Horizontal from the
// left, Vertical from the bottom, Radial360 clockwise from the top about the
// middle of min..max. `amount` 0..1; None shows everything.
void ClipToFill(std::vector<UIPolygon>& pieces, UIImage::FillMethod method, float amount, Vec2 min, Vec2 max);

}  // namespace engine
