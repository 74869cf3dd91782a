/*
 * Assembles a character's body from simple shapes and animates its limbs. OnCreate finds the table
 * row and, if the world is drawn, Build adds the parts as children of the object, placing them
 * from the measurements FrameOf gives for the row's shape. Build also records the resting pose of
 * arms and feet through Keep. SwingLimbs works out each pose from those records, so before Build,
 * or without it, there is nothing for it to move.
 */
#include "game/characters/body_model.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/characters/look_parts.h"

namespace {

using engine::Color;
using engine::LookShape;
using engine::SceneObject;
using engine::Vec3;

const Color kWhite{1, 1, 1, 1};
const Color kInk{0.12f, 0.11f, 0.18f, 1};  // pupils: the portraits' ink
const Color kGlass{1, 1, 1, 1};  // the "glass" material is see-through itself
// Shared by Build, which sizes the arms, and SwingLimbs, which finds the shoulder half this length
// above the arm's centre. A different length in either would make the shoulder drift.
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

// Torso and head heights have to be tuned together. ROUND's torso reaches 0.97 and its head starts
// at 0.93, so they overlap by 4 cm; BOX's torso ends at 0.87 and its head starts at 0.91, which
// leaves the neck gap.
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
    // Treats the capsule as a straight upright tube and ignores `dy`, so it holds for the middle
    // section and not for the rounded ends.
    if (shape == LookShape::Capsule) return size.z / 2 * std::sqrt(std::max(0.0f, 1 - 4 * x * x / (size.x * size.x)));
    const float a = size.x / 2, b = size.y / 2, c = size.z / 2;
    // The ellipsoid equation solved for z. For the ROUND head's eye, x 0.1254 and dy 0.0434 give
    // 0.31 * sqrt(1 - 0.1444 - 0.0196), about 0.283 m. Outside the outline the max keeps the root
    // from a negative number, and the result is 0.
    return c * std::sqrt(std::max(0.0f, 1 - (x / a) * (x / a) - (dy / b) * (dy / b)));
}

LookPart Part(LookShape shape, Vec3 size, Color tint, const char* material = "body") {
    LookPart part;
    part.shape = shape;
    part.size = size;
    part.tint = tint;
    part.material = material;
    return part;
}

// The black it mixes towards carries the colour's own alpha, so opacity stays the same.
Color Darker(Color c, float by) { return MixColor(c, {0, 0, 0, c.a}, by); }

// Both sides at once: `build(side)` with side +1 (right, +x) and -1 (left).
template <class F>
void Pair(F build) {
    build(1.0f);
    build(-1.0f);
}

// Expects the same sign that Pair passes, so names and positions agree on which side is right.
const char* Side(float side, const char* right, const char* left) { return side > 0 ? right : left; }

void AddAccessory(SceneObject& body, const BodyLookData& look, const Frame& f) {
    // Head-worn parts are placed from the top of the head, so one set of offsets fits the three
    // frames: 1.55 m for ROUND, 1.63 for TALL and 1.41 for BOX.
    const float top = f.headY + f.headSize.y / 2;
    const Color accent = look.Accent, skin = look.Color;
    switch (look.Accessory) {
        case BodyAccessory::EARS:  // long, upright, lined with the accent
            Pair([&](float s) {
                // Multiplying x and the tilt by `s` mirrors the ear, and both lean outwards. Its
                // centre is 0.2 above the head's top and its half height is 0.28, so the lower end
                // sinks about 8 cm into the head.
                engine::Look& ear = AddLookChild(body, Side(s, "EarRight", "EarLeft"),
                                                 Part(LookShape::Sphere, {0.15f, 0.56f, 0.09f}, skin),
                                                 {s * 0.13f, top + 0.2f, -0.02f}, {0, 0, -s * 8});
                // A child of the ear, not of the body, so it takes on the ear's tilt and its
                // offset is measured from the ear's centre.
                AddLookChild(ear.Object(), "Lining", Part(LookShape::Sphere, {0.07f, 0.4f, 0.03f}, accent), {0, 0, 0.035f});
            });
            break;
        case BodyAccessory::ROUND_EARS:
            Pair([&](float s) {
                engine::Look& ear = AddLookChild(body, Side(s, "EarRight", "EarLeft"),
                                                 Part(LookShape::Sphere, {0.24f, 0.24f, 0.1f}, skin),
                                                 {s * 0.25f, top - 0.06f, -0.02f});
                AddLookChild(ear.Object(), "Lining", Part(LookShape::Sphere, {0.13f, 0.13f, 0.04f}, accent), {0, 0, 0.04f});
            });
            break;
        case BodyAccessory::POINTY_EARS:
            Pair([&](float s) {
                engine::Look& ear = AddLookChild(body, Side(s, "EarRight", "EarLeft"),
                                                 Part(LookShape::Cone, {0.22f, 0.28f, 0.12f}, skin),
                                                 {s * 0.19f, top - 0.02f, 0}, {0, 0, -s * 18});
                AddLookChild(ear.Object(), "Lining", Part(LookShape::Cone, {0.12f, 0.17f, 0.05f}, accent), {0, -0.03f, 0.045f});
            });
            break;
        case BodyAccessory::HAT:  // a top hat with a band
            AddLookChild(body, "HatBrim", Part(LookShape::Cylinder, {0.78f, 0.04f, 0.78f}, accent), {0, top - 0.05f, 0});
            AddLookChild(body, "HatCrown", Part(LookShape::Cylinder, {0.44f, 0.36f, 0.44f}, accent), {0, top + 0.13f, 0});
            // Two centimetres wider than the crown, so it stands out by one all round instead of
            // vanishing inside.
            AddLookChild(body, "HatBand", Part(LookShape::Cylinder, {0.46f, 0.07f, 0.46f}, Darker(accent, 0.45f)),
                         {0, top + 0.01f, 0});
            break;
        case BodyAccessory::ANTENNA:  // a stalk with a glowing ball
            AddLookChild(body, "AntennaStalk", Part(LookShape::Cylinder, {0.04f, 0.26f, 0.04f}, Darker(skin, 0.35f)),
                         {0, top + 0.13f, 0});
            // The stalk ends at top + 0.26 and the ball's lowest point is top + 0.235, so the two
            // overlap and show no gap.
            AddLookChild(body, "AntennaBall", Part(LookShape::Sphere, {0.13f, 0.13f, 0.13f}, accent, "glow"),
                         {0, top + 0.3f, 0});
            break;
        case BodyAccessory::HORNS:  // two horns and spikes down the back
            Pair([&](float s) {
                AddLookChild(body, Side(s, "HornRight", "HornLeft"), Part(LookShape::Cone, {0.12f, 0.24f, 0.12f}, accent),
                             {s * 0.14f, top, -0.02f}, {0, 0, -s * 12});
            });
            for (int i = 0; i < 3; ++i) {
                // Spikes follow each other 0.3 m apart from just below the head's centre: 1.19,
                // 0.89 and 0.59 m on a ROUND body.
                const float y = f.headY - 0.05f - 0.3f * static_cast<float>(i);
                AddLookChild(body, "Spike" + std::to_string(i + 1), Part(LookShape::Cone, {0.16f, 0.2f, 0.08f}, accent),
                             {0, y, -f.torsoSize.z / 2 + 0.02f}, {-60, 0, 0});
            }
            break;
        case BodyAccessory::HELMET:  // a glass bowl round the head, a collar and a backpack
            // A true sphere sized from the head's width, which is the largest of the three head
            // measurements in each frame.
            AddLookChild(body, "Helmet", Part(LookShape::Sphere, Vec3(f.headSize.x * 1.32f), kGlass, "glass"),
                         {0, f.headY, 0});
            AddLookChild(body, "Collar", Part(LookShape::Cylinder, {0.52f, 0.08f, 0.52f}, accent),
                         {0, f.headY - f.headSize.y * 0.62f, 0});
            // The pack is 0.2 deep and its centre lies 4 cm behind the torso's back, so its front
            // 6 cm are sunk into the body.
            AddLookChild(body, "Backpack", Part(LookShape::Box, {0.5f, 0.5f, 0.2f}, Darker(skin, 0.25f)),
                         {0, f.torsoY + 0.1f, -f.torsoSize.z / 2 - 0.04f});
            break;
        case BodyAccessory::NONE: break;
    }
}

}  // namespace

std::string BodyModel::BodyName() const { return _bodyName.empty() ? Object().Name() : _bodyName; }

void BodyModel::OnCreate() {
    const std::string name = BodyName();
    if (!_bodyLooks) {
        engine::log::Error("body model on '" + Object().Path() + "' has no body table (_bodyLooks); it stays bare");
        return;
    }
    // Points into the table's row, so the table must stay loaded and its rows unmoved while this
    // component uses it. It is set even when no parts are built, so Look() also answers in
    // headless runs.
    _look = _bodyLooks->Find(name);
    if (!_look) {
        engine::log::Error("body model on '" + Object().Path() + "': " + _bodyLooks.Path() + " has no body named '" +
                           name + "'; it stays bare");
        return;
    }
    // Parts are for the eye: a world nobody draws (headless runs) keeps none.
    if (IsDrawn(GetWorld())) Build(*_look);
}

// Call it once the part has its final place, as the pose read here is the one SwingLimbs treats as
// rest. It changes nothing on the part.
BodyModel::Limb BodyModel::Keep(engine::SceneObject& part) const {
    engine::Transform& t = part.GetTransform();
    return {&t, t.LocalPosition(), t.LocalRotation()};
}

void BodyModel::Build(const BodyLookData& look) {
    SceneObject& body = Object();
    const Frame f = FrameOf(look.Shape);
    const Color skin = look.Color, accent = look.Accent;

    // Positions are local to the object, whose origin lies at the feet.
    AddLookChild(body, "Torso", Part(f.torsoShape, f.torsoSize, skin), {0, f.torsoY, 0});
    AddLookChild(body, "Head", Part(f.headShape, f.headSize, skin), {0, f.headY, 0});

    // The belly: a soft patch on the front (a panel on a box body).
    const Color belly = MixColor(accent, kWhite, 0.5f);
    const float bellyY = f.torsoY - f.torsoSize.y * 0.06f;
    // The front is measured at the belly's own height, since a round torso curves away below its
    // centre: on ROUND it gives 0.367 instead of the full 0.37.
    const float torsoFront = FrontAt(f.torsoShape, f.torsoSize, 0, bellyY - f.torsoY);
    if (f.torsoShape == LookShape::Box)
        AddLookChild(body, "Belly", Part(LookShape::Box, {0.44f, 0.4f, 0.04f}, accent), {0, bellyY, torsoFront + 0.01f});
    else
        AddLookChild(body, "Belly", Part(LookShape::Sphere, {f.torsoSize.x * 0.62f, f.torsoSize.y * 0.6f, 0.16f}, belly),
                     {0, bellyY, torsoFront - 0.06f});

    // Eyes and nose on the front of the head: +z is where the character looks.
    const float eyeX = f.headSize.x * 0.19f, eyeDy = f.headSize.y * 0.07f;
    // Measured once for the right eye; the shapes are symmetric, so it serves the left one too.
    const float eyeFront = FrontAt(f.headShape, f.headSize, eyeX, eyeDy);
    Pair([&](float s) {
        AddLookChild(body, Side(s, "EyeRight", "EyeLeft"), Part(LookShape::Sphere, {0.15f, 0.17f, 0.08f}, kWhite, "eye"),
                     {s * eyeX, f.headY + eyeDy, eyeFront - 0.01f});
        // The white reaches 0.03 beyond the head's surface and the pupil 0.045, so the pupil stays
        // visible in front of it.
        AddLookChild(body, Side(s, "PupilRight", "PupilLeft"), Part(LookShape::Sphere, {0.075f, 0.09f, 0.04f}, kInk, "eye"),
                     {s * eyeX * 1.05f, f.headY + eyeDy - 0.005f, eyeFront + 0.025f});
    });
    const float noseDy = -f.headSize.y * 0.12f;
    const float noseFront = FrontAt(f.headShape, f.headSize, 0, noseDy);
    // Only a body without an accessory gets the beak. The cone stands upright by default, so a
    // quarter turn about x points its tip forward.
    if (look.Accessory == BodyAccessory::NONE)  // a beak, pointing forward
        AddLookChild(body, "Beak", Part(LookShape::Cone, {0.13f, 0.2f, 0.13f}, accent), {0, f.headY + noseDy, noseFront + 0.06f},
                     {90, 0, 0});
    else
        AddLookChild(body, "Nose", Part(LookShape::Sphere, {0.08f, 0.065f, 0.06f}, accent), {0, f.headY + noseDy, noseFront});

    // Arms hang at the sides, feet stick out in front.
    const LookShape limb = f.torsoShape == LookShape::Box ? LookShape::Cylinder : LookShape::Capsule;
    const LookShape foot = f.torsoShape == LookShape::Box ? LookShape::Box : LookShape::Sphere;
    Pair([&](float s) {
        // Right is 0 and left is 1, the order SwingLimbs assumes when it turns the index back into
        // a side.
        const int i = s > 0 ? 0 : 1;
        _arms[i] = Keep(AddLookChild(body, Side(s, "ArmRight", "ArmLeft"), Part(limb, {0.15f, kArmLength, 0.15f}, skin),
                                     {s * (f.torsoSize.x / 2 + 0.02f), f.torsoY + 0.05f, 0}, {0, 0, s * 15})
                            .Object());
        // Half of the 0.12 height equals the 0.06 offset, which puts the soles exactly at the
        // origin's height.
        _feet[i] = Keep(AddLookChild(body, Side(s, "FootRight", "FootLeft"), Part(foot, {0.24f, 0.12f, 0.32f}, Darker(skin, 0.2f)),
                                     {s * 0.17f, 0.06f, 0.06f})
                            .Object());
    });

    AddAccessory(body, look, f);
}

// Each call starts from the resting pose and not from the last one, so calls add up no error and
// may skip frames. An `amount` of 0 brings the limbs back to rest at any phase.
void BodyModel::SwingLimbs(float phase, float amount) {
    // At a quarter turn with full amount this is 1: the right foot is 0.1 m forward and 0.08 m up,
    // the left foot 0.1 m back on the ground, and the arms are turned 35 degrees in opposite
    // directions.
    const float swing = std::sin(phase) * amount;
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;  // opposite arms and feet move together
        // An arm that was not built or no longer exists is skipped, and likewise a foot below.
        if (engine::Transform* arm = _arms[i].part.Get()) {  // about the shoulder, the arm's top end
            // The swing multiplies from the left, so it turns about the body's x axis and not the
            // axis of the tilted arm.
            const engine::Quat turn = engine::QuatFromEuler({side * swing * 35, 0, 0}) * _arms[i].restRotation;
            const Vec3 shoulder = _arms[i].restPosition + _arms[i].restRotation * Vec3(0, kArmLength / 2, 0);
            // A transform turns about its centre, so the centre is moved to keep the shoulder
            // still: find the shoulder from the rest pose, then step half an arm back along the
            // new direction.
            arm->SetLocalPosition(shoulder - turn * Vec3(0, kArmLength / 2, 0));
            arm->SetLocalRotation(turn);
        }
        if (engine::Transform* foot = _feet[i].part.Get()) {
            // Only the foot in its forward half rises; the max holds the other one on the ground
            // as it slides back.
            const float lift = std::max(0.0f, side * swing) * 0.08f;
            foot->SetLocalPosition(_feet[i].restPosition + Vec3(0, lift, side * swing * 0.1f));
        }
    }
}
