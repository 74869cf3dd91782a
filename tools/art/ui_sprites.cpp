/*
 * Draws each UI sprite by layering fills and cuts on a fresh SpritePainter, back to front, and
 * hands out the finished image by name. The drawing functions build shapes from distance
 * functions: min joins two shapes, max keeps their overlap, and abs(d) - w makes a band along an
 * edge. The name table in Painters feeds both the list of names and the lookup, while the stretch
 * borders are matched by name separately.
 */
#include "tools/art/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "tools/art/sprite_paint.h"

namespace art {

using engine::kDegToRad;
using engine::Length;

namespace {

constexpr float kPanelRadius = 40;  // corner radius of the panel-like sprites, pixels of 128
constexpr float kPanelBorder = 44;  // a little more than the radius: the straight part starts inside

Color Grey(float v, float a = 1) { return {v, v, v, a}; }
Color Hex(uint32_t rgb, float a = 1) {
    // 0xffb800 becomes r = 1, g = 184 / 255 = 0.72, b = 0.
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f, static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgb & 0xff) / 255.0f, a};
}

// Top to bottom shading between two colours over a picture `height` tall.
ShapeShade VerticalShade(Color top, Color bottom, float height) {
    // y points up, so the bottom colour sits at p.y = 0. The lambda copies its values because it
    // outlives this call.
    return [=](Vec2 p) { return MixColor(bottom, top, std::clamp(p.y / height, 0.0f, 1.0f)); };
}

ShapeDistance Box(Vec2 centre, Vec2 half, float radius) {
    return [=](Vec2 p) { return RoundedBoxDistance(p, centre, half, radius); };
}
ShapeDistance Circle(Vec2 centre, float radius) {
    return [=](Vec2 p) { return CircleDistance(p, centre, radius); };
}

Image Rounded() {
    SpritePainter s(128, 128);
    // Half-size 63 in a 128 picture leaves a clear pixel on every side.
    s.Fill(Box({64, 64}, {63, 63}, kPanelRadius), Grey(1));
    return s.Take();
}

// A face over a darker lip at the bottom: a button that stands off the screen.
Image Button() {
    SpritePainter s(128, 128);
    s.Fill(Box({64, 60}, {63, 59}, kPanelRadius), Grey(0.68f));
    // The lip spans y 1 to 119 and the face 11 to 127, so 10 pixels of lip show below.
    s.Fill(Box({64, 69}, {63, 58}, kPanelRadius), Grey(1));
    return s.Take();
}

Image Cell(bool selected) {
    SpritePainter s(128, 128);
    s.Fill(Box({64, 64}, {63, 63}, 36), selected ? Hex(0xffb800) : Grey(0.84f));
    const float inset = selected ? 8.0f : 3.0f;
    // Taking the inset off both half-size and radius keeps the rim equally wide round the corners:
    // selected gives 55 and 28, plain 60 and 33.
    s.Fill(Box({64, 64}, Vec2(63 - inset), 36 - inset), VerticalShade(Grey(1), Hex(0xe9edf5), 128));
    return s.Take();
}

Image Ring() {
    SpritePainter s(256, 256);
    const Vec2 c{128, 128};
    s.Fill(Circle(c, 118), Grey(1, 0.22f));
    // A band 7 pixels to each side of radius 118, so 111 to 125, over the faint disc.
    s.Fill([c](Vec2 p) { return std::abs(Length(p - c) - 118) - 7; }, Grey(1));
    return s.Take();
}

Image Knob() {
    SpritePainter s(128, 128);
    const Vec2 c{64, 64};
    s.Fill(Circle(c, 61), Grey(0.8f));
    s.Fill(Circle(c, 57), [c](Vec2 p) {
        // Squaring keeps the light spot broad and lets the shade gather towards the far edge.
        const float r = Length(p - Vec2(58, 72)) / 70;  // lit from the top left
        return MixColor(Grey(1), Grey(0.88f), std::clamp(r * r, 0.0f, 1.0f));
    });
    return s.Take();
}

std::vector<Vec2> StarCorners(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> corners;
    for (int i = 0; i < 10; ++i) {
        // Corner 0 points straight up; steps of 36 degrees alternate outer and inner corners round
        // the full turn.
        const float angle = (90.0f + 36.0f * static_cast<float>(i)) * kDegToRad;
        const float r = i % 2 ? inner : outer;
        corners.push_back(centre + Vec2(std::cos(angle), std::sin(angle)) * r);
    }
    return corners;
}

// Five points, a slightly darker rim and a gentle shade from the top.
Image Star() {
    SpritePainter s(256, 256);
    const std::vector<Vec2> corners = StarCorners({128, 122}, 112, 54);
    // Taking 6 off the distance grows the star by 6 pixels and rounds its points.
    const ShapeDistance star = [corners](Vec2 p) { return PolygonDistance(p, corners) - 6; };
    s.Fill(star, Grey(0.78f));
    // Adding 11 shrinks the grown star, which leaves an 11-pixel rim of the darker grey.
    s.Fill([star](Vec2 p) { return star(p) + 11; }, VerticalShade(Grey(1), Grey(0.9f), 256));
    return s.Take();
}

Image Coin() {
    SpritePainter s(128, 128);
    const Vec2 c{64, 64};
    const Color rim = Hex(0xd9930d);
    s.Fill(Circle(c, 61), rim);
    s.Fill(Circle(c, 52), VerticalShade(Hex(0xffe36b), Hex(0xffbf1f), 128));
    s.Fill([c](Vec2 p) { return std::abs(Length(p - c) - 40) - 2.5f; }, MixColor(rim, Hex(0xffbf1f), 0.4f));
    // A radius equal to the half-width makes the bar's ends full half circles.
    s.Fill(Box(c, {7, 22}, 7), MixColor(rim, Hex(0xffbf1f), 0.2f));
    s.Fill(Circle({44, 86}, 8), Grey(1, 0.6f));
    return s.Take();
}

// Eight teeth round a wheel with a hole, over a soft shadow.
Image Gear() {
    SpritePainter s(256, 256);
    const Vec2 c{128, 132};
    const auto gear = [c](Vec2 p) {
        float d = CircleDistance(p, c, 78);
        // Turning the point back by 45 degrees times k lets one upright tooth stand for all eight:
        // for k = 2, a point left of the centre lands on the top tooth. The teeth start 62 from
        // the centre, well inside the wheel's 78, so no gap shows.
        for (int k = 0; k < 8; ++k)
            d = std::min(d, RoundedBoxDistance(Rotated(p, c, -45.0f * static_cast<float>(k)), c + Vec2(0, 88), {19, 26}, 6));
        // max with the negated circle takes the hole out of the shape, so the shadow has it too.
        return std::max(d, -CircleDistance(p, c, 32));
    };
    // Sampling 8 pixels higher moves the shape 8 pixels down. The shadow goes first so the gear
    // covers it.
    s.Fill([gear](Vec2 p) { return gear(p + Vec2(0, 8)); }, Grey(0, 0.28f));
    s.Fill(gear, VerticalShade(Grey(1), Grey(0.9f), 256));
    return s.Take();
}

// A disc with a tick: a mission done.
Image Mark() {
    SpritePainter s(128, 128);
    const Vec2 c{64, 64};
    s.Fill(Circle(c, 60), Grey(0.82f));
    s.Fill(Circle(c, 55), Grey(1));
    // Both strokes share the end {56, 46}, where their round ends form the joint.
    s.Fill([](Vec2 p) { return std::min(SegmentDistance(p, {38, 66}, {56, 46}, 7), SegmentDistance(p, {56, 46}, {90, 82}, 7)); },
           Grey(0.22f));
    return s.Take();
}

// A padlock, for the shop cells that are still locked.
Image LockOverlay() {
    SpritePainter s(128, 128);
    s.Fill([](Vec2 p) {
        // A band from radius 16 to 32, of which 74 - p.y keeps the half above y = 74.
        const float ring = std::max(std::abs(CircleDistance(p, {64, 74}, 24)) - 8, 74 - p.y);
        // The legs span x 32 to 48 and 80 to 96, matching the band's ends, and reach from y 52 to
        // 76 to overlap both arch and body.
        const float legs = std::min(RoundedBoxDistance(p, {40, 64}, {8, 12}, 0), RoundedBoxDistance(p, {88, 64}, {8, 12}, 0));
        return std::min(ring, legs);
    }, Grey(1));
    s.Fill(Box({64, 42}, {40, 30}, 10), Grey(1));
    // Cut comes after the fills, so the keyhole goes through to full transparency; paint laid
    // later would cover it.
    s.Cut([](Vec2 p) { return std::min(CircleDistance(p, {64, 48}, 8), RoundedBoxDistance(p, {64, 36}, {3.5f, 10}, 3)); });
    return s.Take();
}

// Who is behind the lock: a plain figure on a round backdrop.
Image Lock() {
    SpritePainter s(128, 128);
    const Vec2 c{64, 64};
    s.Fill(Circle(c, 62), Hex(0xcdd3e0));
    const ShapeDistance inside = Circle(c, 62);
    s.Fill([inside](Vec2 p) {
        const float figure = std::min(CircleDistance(p, {64, 78}, 22), RoundedBoxDistance(p, {64, 22}, {38, 30}, 22));
        // The shoulders' box runs down to y = -8, past the backdrop, so max trims the figure to
        // the disc.
        return std::max(figure, inside(p));
    }, Hex(0x8a94ab));
    return s.Take();
}

// The close button of a full-screen ad: a white cross in a dark circle.
Image Close() {
    SpritePainter s(128, 128);
    const Vec2 c{64, 64};
    s.Fill(Circle(c, 61), Hex(0x1d2b53, 0.9f));
    s.Fill([c](Vec2 p) { return std::abs(Length(p - c) - 55) - 2.5f; }, Grey(1));
    s.Fill([](Vec2 p) { return std::min(SegmentDistance(p, {44, 44}, {84, 84}, 7), SegmentDistance(p, {44, 84}, {84, 44}, 7)); },
           Grey(1));
    return s.Take();
}

// Built on the first call and kept. A new sprite needs an entry here, and one in UiSpriteBorder if
// its corners must not stretch.
const std::map<std::string, std::function<Image()>>& Painters() {
    static const std::map<std::string, std::function<Image()>> painters = {
        {"rounded", Rounded},
        {"button", Button},
        {"cell", [] { return Cell(false); }},
        {"cell_selected", [] { return Cell(true); }},
        {"ring", Ring},
        {"knob", Knob},
        {"star", Star},
        {"coin", Coin},
        {"gear", Gear},
        {"mark", Mark},
        {"lock_overlay", LockOverlay},
        {"lock", Lock},
        {"close", Close},
    };
    return painters;
}

}  // namespace

const std::vector<std::string>& UiSpriteNames() {
    // Copied once from the map, so the names come in sorted order, not the order of the table.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const auto& [name, paint] : Painters()) all.push_back(name);
        return all;
    }();
    return names;
}

Image DrawUiSprite(const std::string& name) {
    auto it = Painters().find(name);
    return it == Painters().end() ? Image{} : it->second();
}

float UiSpriteBorder(const std::string& name) {
    // These four are 128 wide with corner radii of 40 or less, so 44 a side clears the curves and
    // leaves 40 pixels to stretch.
    if (name == "rounded" || name == "button" || name == "cell" || name == "cell_selected") return kPanelBorder;
    return 0;
}

}  // namespace art
