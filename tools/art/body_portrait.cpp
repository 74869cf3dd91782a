// The shop's portraits of the shipped bodies, painted from their recipes.

#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/art/body_recipes.h"

namespace art {

namespace {

// Shapes in portrait units: x from -1 (left) to 1 (right), y from -1 (bottom) to 1 (top).
using Shape = std::function<bool(float x, float y)>;

// rx and ry are half-widths and must not be zero, as both are divisors. Points on the edge count
// as inside.
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

// hw and hh are half-sizes with the rounded corners included, so r must not exceed either. The
// test measures how far the point lies outside a core box shrunk by r on each side. For the box
// body (hw 0.55, r 0.12) the core ends 0.43 from the centre; the outer corner is 0.12 past it both
// ways, and 0.0288 > 0.0144 leaves it out.
bool InRoundedBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float dx = std::max(std::abs(x - cx) - (hw - r), 0.0f);
    const float dy = std::max(std::abs(y - cy) - (hh - r), 0.0f);
    return dx * dx + dy * dy <= r * r;
}

// Each `side` value has a sign that tells on which side of an edge the point lies. The point is
// outside only when both signs occur, so the corners may be given in either turning order, and a
// zero, on an edge, counts as inside.
bool InTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    const auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
        return (px - rx) * (qy - ry) - (qx - rx) * (py - ry);
    };
    const float d1 = side(x, y, ax, ay, bx, by), d2 = side(x, y, bx, by, cx, cy), d3 = side(x, y, cx, cy, ax, ay);
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

engine::Color Mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `colour` where the shape is, with 4x4 samples a pixel for smooth edges.
void Paint(engine::Image& image, const Shape& shape, engine::Color colour) {
    // The width serves for both axes, so the image must be square, as DrawBodyPortrait makes it.
    const int n = image.width;
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4x4 grid within the pixel: with n = 8 the
                    // first is at 0.125 / 8 * 2 - 1 = -0.96875.
                    const float x = ((static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / 4) / static_cast<float>(n)) * 2 - 1;
                    // Rows count downwards while portrait y points up, hence the flip.
                    const float y = 1 - ((static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / 4) / static_cast<float>(n)) * 2;
                    inside += shape(x, y);
                }
            if (inside == 0) continue;
            // Coverage and the colour's own alpha multiply: 8 of 16 samples at alpha 0.55 give
            // 0.275.
            const float cover = static_cast<float>(inside) / 16.0f * colour.a;
            const engine::Color under = image.At(px, py);
            engine::Color out = Mix(under, colour, cover);
            // Mix has blended alpha like a colour channel, which would make an opaque pixel
            // see-through under a translucent paint. This replaces it, so alpha never drops: 1
            // stays 1.
            out.a = under.a + (1 - under.a) * cover;
            image.Set(px, py, out);
        }
}

// The tall outline reaches down to y = -1, past the backdrop's edge at -0.98, so the caller has to
// clip it.
Shape BodyOutline(BodyShape shape) {
    switch (shape) {
        case BodyShape::TALL: return [](float x, float y) { return InRoundedBox(x, y, 0, -0.25f, 0.42f, 0.75f, 0.4f); };
        case BodyShape::BOX: return [](float x, float y) { return InRoundedBox(x, y, 0, -0.3f, 0.55f, 0.6f, 0.12f); };
        case BodyShape::ROUND: break;
    }
    return [](float x, float y) { return InEllipse(x, y, 0, -0.35f, 0.62f, 0.62f); };
}

// Taking std::abs(x) mirrors a shape, so one ear or horn on the right paints both. Later calls
// cover earlier ones, so linings must follow their ears.
void PaintAccessory(engine::Image& image, BodyAccessory accessory, engine::Color body, engine::Color accent) {
    switch (accessory) {
        case BodyAccessory::EARS:  // long ears, lined with the accent
            Paint(image, [](float x, float y) { return InEllipse(std::abs(x), y, 0.25f, 0.55f, 0.13f, 0.35f); }, body);
            Paint(image, [](float x, float y) { return InEllipse(std::abs(x), y, 0.25f, 0.55f, 0.06f, 0.25f); }, accent);
            break;
        case BodyAccessory::ROUND_EARS:
            Paint(image, [](float x, float y) { return InEllipse(std::abs(x), y, 0.45f, 0.2f, 0.18f, 0.18f); }, body);
            Paint(image, [](float x, float y) { return InEllipse(std::abs(x), y, 0.45f, 0.2f, 0.09f, 0.09f); }, accent);
            break;
        case BodyAccessory::POINTY_EARS:
            Paint(image, [](float x, float y) { return InTriangle(std::abs(x), y, 0.18f, 0.1f, 0.55f, 0.1f, 0.45f, 0.5f); }, body);
            Paint(image, [](float x, float y) { return InTriangle(std::abs(x), y, 0.28f, 0.12f, 0.48f, 0.12f, 0.43f, 0.36f); }, accent);
            break;
        case BodyAccessory::HAT:
            Paint(image, [](float x, float y) { return InRoundedBox(x, y, 0, 0.28f, 0.6f, 0.06f, 0.05f); }, accent);
            Paint(image, [](float x, float y) { return InRoundedBox(x, y, 0, 0.5f, 0.32f, 0.22f, 0.06f); }, accent);
            break;
        case BodyAccessory::ANTENNA:
            Paint(image, [](float x, float y) { return InRoundedBox(x, y, 0, 0.45f, 0.03f, 0.2f, 0.02f); }, body);
            Paint(image, [](float x, float y) { return InEllipse(x, y, 0, 0.68f, 0.1f, 0.1f); }, accent);
            break;
        case BodyAccessory::HORNS:
            Paint(image, [](float x, float y) { return InTriangle(std::abs(x), y, 0.12f, 0.22f, 0.3f, 0.22f, 0.2f, 0.55f); }, accent);
            break;
        case BodyAccessory::HELMET:
            // The bowl is a ring between radii 0.66 and 0.78, which leaves the face inside it
            // untouched; alpha 0.55 lets what lies behind the rim show through.
            Paint(image, [](float x, float y) { return InEllipse(x, y, 0, -0.1f, 0.78f, 0.78f) && !InEllipse(x, y, 0, -0.1f, 0.66f, 0.66f); },
                  {0.9f, 0.95f, 1.0f, 0.55f});
            break;
        case BodyAccessory::NONE: break;
    }
}

// The order matters: pupils go over the whites and the small highlights over the pupils. The eye
// parts use mirrored x, so pupils centred at 0.22 against whites at 0.2 sit slightly outwards on
// both sides.
void PaintFace(engine::Image& image, engine::Color accent) {
    const engine::Color white{1, 1, 1, 1}, ink{0.12f, 0.11f, 0.18f, 1};
    Paint(image, [](float x, float y) { return InEllipse(x, y, 0, -0.55f, 0.32f, 0.22f); }, Mix(accent, white, 0.5f));  // belly
    Paint(image, [](float x, float y) { return InEllipse(std::abs(x), y, 0.2f, -0.12f, 0.13f, 0.15f); }, white);
    Paint(image, [](float x, float y) { return InEllipse(std::abs(x), y, 0.22f, -0.14f, 0.065f, 0.08f); }, ink);
    Paint(image, [](float x, float y) { return InEllipse(std::abs(x), y, 0.24f, -0.1f, 0.022f, 0.022f); }, white);
    Paint(image, [](float x, float y) { return InEllipse(x, y, 0, -0.33f, 0.06f, 0.04f); }, accent);  // nose
}

}  // namespace

engine::Image DrawBodyPortrait(const BodyRecipe& look, int size) {
    // Sizes below 8, zero and negative ones included, become 8, so Paint never divides by zero.
    engine::Image image(std::max(size, 8), std::max(size, 8));
    const engine::Color backdrop = Mix(look.Color, {1, 1, 1, 1}, 0.75f);
    Paint(image, [](float x, float y) { return InEllipse(x, y, 0, 0, 0.98f, 0.98f); }, backdrop);
    // Painted before the body, which then hides the lower ends: long ears start at y = 0.2, while
    // the round body reaches 0.27. NONE also comes this way and paints nothing.
    if (look.Accessory != BodyAccessory::HAT && look.Accessory != BodyAccessory::HELMET)
        PaintAccessory(image, look.Accessory, look.Color, look.Accent);  // behind the head
    // The lambda below holds this by reference, which is enough because Paint calls it only before
    // returning.
    const Shape outline = BodyOutline(look.Shape);
    // The body, cut off where the round backdrop ends.
    Paint(image, [&](float x, float y) { return outline(x, y) && InEllipse(x, y, 0, 0, 0.98f, 0.98f); }, look.Color);
    PaintFace(image, look.Accent);
    if (look.Accessory == BodyAccessory::HAT || look.Accessory == BodyAccessory::HELMET)
        PaintAccessory(image, look.Accessory, look.Color, look.Accent);  // over the head
    return image;
}

}  // namespace art
