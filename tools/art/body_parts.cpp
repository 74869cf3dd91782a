// The parts of the shipped bodies, from their recipes. Each part is written as
// it is built, so the body file holds what the builder made before bodies were
// files: the same shapes, sizes, places and colours.

#include <algorithm>
#include <cmath>

#include "tools/art/body_recipes.h"

namespace art {

namespace {

using engine::Color;
using engine::LookShape;
using engine::Vec3;

Color Hex(const char* text) {
    unsigned v = 0;
    for (const char* c = text + 1; *c; ++c) v = v * 16 + static_cast<unsigned>(*c <= '9' ? *c - '0' : (*c | 0x20) - 'a' + 10);
    return {static_cast<float>((v >> 16) & 0xff) / 255.0f, static_cast<float>((v >> 8) & 0xff) / 255.0f,
            static_cast<float>(v & 0xff) / 255.0f, 1};
}

const Color kWhite{1, 1, 1, 1};
const Color kInk{0.12f, 0.11f, 0.18f, 1};  // pupils: the portraits' ink
const Color kGlass{1, 1, 1, 1};  // the "glass" material is see-through itself
constexpr float kArmLength = 0.42f;  // metres, caps included

// Where a body shape puts its body and head, in metres above the feet.
struct Frame {
    LookShape torsoShape;
    Vec3 torsoSize;
    float torsoY;  // centre
    LookShape headShape;
    Vec3 headSize;
    float headY;  // centre
};

Frame FrameOf(BodyShape shape) {
    switch (shape) {
        case BodyShape::TALL:  // a slim capsule with a small head on top
            return {LookShape::Capsule, {0.62f, 1.12f, 0.62f}, 0.62f, LookShape::Sphere, {0.56f, 0.54f, 0.54f}, 1.36f};
        case BodyShape::BOX:  // boxes with a gap for the neck
            return {LookShape::Box, {0.74f, 0.74f, 0.56f}, 0.5f, LookShape::Box, {0.62f, 0.5f, 0.5f}, 1.16f};
        case BodyShape::ROUND: break;
    }
    // an egg with a big round head
    return {LookShape::Sphere, {0.8f, 0.9f, 0.74f}, 0.52f, LookShape::Sphere, {0.66f, 0.62f, 0.62f}, 1.24f};
}

// How far forward (+z) the front of a shape is at (x, dy) from its centre.
float FrontAt(LookShape shape, Vec3 size, float x, float dy) {
    if (shape == LookShape::Box) return size.z / 2;
    if (shape == LookShape::Capsule) return size.z / 2 * std::sqrt(std::max(0.0f, 1 - 4 * x * x / (size.x * size.x)));
    const float a = size.x / 2, b = size.y / 2, c = size.z / 2;
    return c * std::sqrt(std::max(0.0f, 1 - (x / a) * (x / a) - (dy / b) * (dy / b)));
}

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Color Darker(Color c, float by) { return Mix(c, {0, 0, 0, c.a}, by); }

// Both sides at once: `build(side)` with side +1 (right, +x) and -1 (left).
template <class F>
void Pair(F build) {
    build(1.0f);
    build(-1.0f);
}

const char* Side(float side, const char* right, const char* left) { return side > 0 ? right : left; }

class PartList {
public:
    explicit PartList(BodyData& body) : body_(body) {}
    // A part of the body (or of `parent`), `turn` in degrees (pitch, yaw, roll).
    BodyPartData& Add(std::string name, LookShape shape, Vec3 size, Color colour, Vec3 position, Vec3 turn = {0, 0, 0},
                      const char* material = "body") {
        BodyPartData p;
        p.Name = std::move(name);
        p.Shape = shape;
        p.Size = size;
        p.Color = colour;
        p.Position = position;
        p.Rotation = turn;
        p.Material = material;
        body_.Parts.push_back(p);
        return body_.Parts.back();
    }

private:
    BodyData& body_;
};

void AddAccessory(PartList& parts, const BodyRecipe& look, const Frame& f) {
    const float top = f.headY + f.headSize.y / 2;
    const Color accent = look.Accent, skin = look.Color;
    switch (look.Accessory) {
        case BodyAccessory::EARS:  // long, upright, lined with the accent
            Pair([&](float s) {
                const char* ear = Side(s, "EarRight", "EarLeft");
                parts.Add(ear, LookShape::Sphere, {0.15f, 0.56f, 0.09f}, skin, {s * 0.13f, top + 0.2f, -0.02f}, {0, 0, -s * 8});
                parts.Add(Side(s, "LiningRight", "LiningLeft"), LookShape::Sphere, {0.07f, 0.4f, 0.03f}, accent, {0, 0, 0.035f})
                    .Parent = ear;
            });
            break;
        case BodyAccessory::ROUND_EARS:
            Pair([&](float s) {
                const char* ear = Side(s, "EarRight", "EarLeft");
                parts.Add(ear, LookShape::Sphere, {0.24f, 0.24f, 0.1f}, skin, {s * 0.25f, top - 0.06f, -0.02f});
                parts.Add(Side(s, "LiningRight", "LiningLeft"), LookShape::Sphere, {0.13f, 0.13f, 0.04f}, accent, {0, 0, 0.04f})
                    .Parent = ear;
            });
            break;
        case BodyAccessory::POINTY_EARS:
            Pair([&](float s) {
                const char* ear = Side(s, "EarRight", "EarLeft");
                parts.Add(ear, LookShape::Cone, {0.22f, 0.28f, 0.12f}, skin, {s * 0.19f, top - 0.02f, 0}, {0, 0, -s * 18});
                parts.Add(Side(s, "LiningRight", "LiningLeft"), LookShape::Cone, {0.12f, 0.17f, 0.05f}, accent,
                          {0, -0.03f, 0.045f})
                    .Parent = ear;
            });
            break;
        case BodyAccessory::HAT:  // a top hat with a band
            parts.Add("HatBrim", LookShape::Cylinder, {0.78f, 0.04f, 0.78f}, accent, {0, top - 0.05f, 0});
            parts.Add("HatCrown", LookShape::Cylinder, {0.44f, 0.36f, 0.44f}, accent, {0, top + 0.13f, 0});
            parts.Add("HatBand", LookShape::Cylinder, {0.46f, 0.07f, 0.46f}, Darker(accent, 0.45f), {0, top + 0.01f, 0});
            break;
        case BodyAccessory::ANTENNA:  // a stalk with a glowing ball
            parts.Add("AntennaStalk", LookShape::Cylinder, {0.04f, 0.26f, 0.04f}, Darker(skin, 0.35f), {0, top + 0.13f, 0});
            parts.Add("AntennaBall", LookShape::Sphere, {0.13f, 0.13f, 0.13f}, accent, {0, top + 0.3f, 0}, {0, 0, 0}, "glow");
            break;
        case BodyAccessory::HORNS:  // two horns and spikes down the back
            Pair([&](float s) {
                parts.Add(Side(s, "HornRight", "HornLeft"), LookShape::Cone, {0.12f, 0.24f, 0.12f}, accent,
                          {s * 0.14f, top, -0.02f}, {0, 0, -s * 12});
            });
            for (int i = 0; i < 3; ++i) {
                const float y = f.headY - 0.05f - 0.3f * static_cast<float>(i);
                parts.Add("Spike" + std::to_string(i + 1), LookShape::Cone, {0.16f, 0.2f, 0.08f}, accent,
                          {0, y, -f.torsoSize.z / 2 + 0.02f}, {-60, 0, 0});
            }
            break;
        case BodyAccessory::HELMET:  // a glass bowl round the head, a collar and a backpack
            parts.Add("Helmet", LookShape::Sphere, Vec3(f.headSize.x * 1.32f), kGlass, {0, f.headY, 0}, {0, 0, 0}, "glass");
            parts.Add("Collar", LookShape::Cylinder, {0.52f, 0.08f, 0.52f}, accent, {0, f.headY - f.headSize.y * 0.62f, 0});
            parts.Add("Backpack", LookShape::Box, {0.5f, 0.5f, 0.2f}, Darker(skin, 0.25f),
                      {0, f.torsoY + 0.1f, -f.torsoSize.z / 2 - 0.04f});
            break;
        case BodyAccessory::NONE: break;
    }
}

}  // namespace

const std::vector<BodyRecipe>& BodyRecipes() {
    static const std::vector<BodyRecipe> recipes = {
        {"Bunny", Hex("#fff1e8"), Hex("#ff77a8"), BodyShape::ROUND, BodyAccessory::EARS},
        {"Bear", Hex("#ab5236"), Hex("#ffccaa"), BodyShape::ROUND, BodyAccessory::ROUND_EARS},
        {"Robot", Hex("#83a5c8"), Hex("#ffec27"), BodyShape::BOX, BodyAccessory::ANTENNA},
        {"Cat", Hex("#ffa300"), Hex("#fff1e8"), BodyShape::ROUND, BodyAccessory::POINTY_EARS},
        {"Penguin", Hex("#1d2b53"), Hex("#ffa300"), BodyShape::TALL, BodyAccessory::NONE},
        {"Dino", Hex("#00e436"), Hex("#ffec27"), BodyShape::TALL, BodyAccessory::HORNS},
        {"Ghost", Hex("#c2c3c7"), Hex("#7e2553"), BodyShape::TALL, BodyAccessory::HAT},
        {"Astronaut", Hex("#ffffff"), Hex("#29adff"), BodyShape::ROUND, BodyAccessory::HELMET},
    };
    return recipes;
}

BodyData MakeBody(const BodyRecipe& look) {
    BodyData body;
    body.Name = look.Name;
    PartList parts(body);
    const Frame f = FrameOf(look.Shape);
    const Color skin = look.Color, accent = look.Accent;

    parts.Add("Torso", f.torsoShape, f.torsoSize, skin, {0, f.torsoY, 0});
    parts.Add("Head", f.headShape, f.headSize, skin, {0, f.headY, 0});

    // The belly: a soft patch on the front (a panel on a box body).
    const Color belly = Mix(accent, kWhite, 0.5f);
    const float bellyY = f.torsoY - f.torsoSize.y * 0.06f;
    const float torsoFront = FrontAt(f.torsoShape, f.torsoSize, 0, bellyY - f.torsoY);
    if (f.torsoShape == LookShape::Box)
        parts.Add("Belly", LookShape::Box, {0.44f, 0.4f, 0.04f}, accent, {0, bellyY, torsoFront + 0.01f});
    else
        parts.Add("Belly", LookShape::Sphere, {f.torsoSize.x * 0.62f, f.torsoSize.y * 0.6f, 0.16f}, belly,
                  {0, bellyY, torsoFront - 0.06f});

    // Eyes and nose on the front of the head: +z is where the character looks.
    const float eyeX = f.headSize.x * 0.19f, eyeDy = f.headSize.y * 0.07f;
    const float eyeFront = FrontAt(f.headShape, f.headSize, eyeX, eyeDy);
    Pair([&](float s) {
        parts.Add(Side(s, "EyeRight", "EyeLeft"), LookShape::Sphere, {0.15f, 0.17f, 0.08f}, kWhite,
                  {s * eyeX, f.headY + eyeDy, eyeFront - 0.01f}, {0, 0, 0}, "eye");
        parts.Add(Side(s, "PupilRight", "PupilLeft"), LookShape::Sphere, {0.075f, 0.09f, 0.04f}, kInk,
                  {s * eyeX * 1.05f, f.headY + eyeDy - 0.005f, eyeFront + 0.025f}, {0, 0, 0}, "eye");
    });
    const float noseDy = -f.headSize.y * 0.12f;
    const float noseFront = FrontAt(f.headShape, f.headSize, 0, noseDy);
    if (look.Accessory == BodyAccessory::NONE)  // a beak, pointing forward
        parts.Add("Beak", LookShape::Cone, {0.13f, 0.2f, 0.13f}, accent, {0, f.headY + noseDy, noseFront + 0.06f}, {90, 0, 0});
    else
        parts.Add("Nose", LookShape::Sphere, {0.08f, 0.065f, 0.06f}, accent, {0, f.headY + noseDy, noseFront});

    // Arms hang at the sides, feet stick out in front.
    const LookShape limb = f.torsoShape == LookShape::Box ? LookShape::Cylinder : LookShape::Capsule;
    const LookShape foot = f.torsoShape == LookShape::Box ? LookShape::Box : LookShape::Sphere;
    Pair([&](float s) {
        parts.Add(Side(s, "ArmRight", "ArmLeft"), limb, {0.15f, kArmLength, 0.15f}, skin,
                  {s * (f.torsoSize.x / 2 + 0.02f), f.torsoY + 0.05f, 0}, {0, 0, s * 15})
            .Limb = s > 0 ? BodyLimb::ARM_RIGHT : BodyLimb::ARM_LEFT;
        parts.Add(Side(s, "FootRight", "FootLeft"), foot, {0.24f, 0.12f, 0.32f}, Darker(skin, 0.2f), {s * 0.17f, 0.06f, 0.06f})
            .Limb = s > 0 ? BodyLimb::FOOT_RIGHT : BodyLimb::FOOT_LEFT;
    });

    AddAccessory(parts, look, f);
    return body;
}

}  // namespace art
