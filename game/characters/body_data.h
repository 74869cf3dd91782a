#pragma once
// A character's body as a data file (content/assets/bodies/<name>.json): the
// parts it is made of, each one shape with a size, a place, a turn, a colour
// and a material, and which parts swing as arms and feet when it walks.
// docs/making-content.md describes the file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/type_info.h"
#include "engine/io/fields.h"
#include "engine/render/look.h"
#include "engine/render/materials.h"

// Which limb a part moves as while the character walks.
enum class BodyLimb : int32_t { NONE = 0, ARM_RIGHT = 1, ARM_LEFT = 2, FOOT_RIGHT = 3, FOOT_LEFT = 4 };
ENGINE_DESCRIBE_ENUM(BodyLimb, NONE, ARM_RIGHT, ARM_LEFT, FOOT_RIGHT, FOOT_LEFT)

struct BodyPartData {
    std::string Name;
    std::string Parent;                         // a part listed before this one; empty: the body itself
    engine::LookShape Shape = engine::LookShape::Sphere;
    engine::Vec3 Size{1, 1, 1};                 // metres, as a look's size
    engine::Vec3 Position{0, 0, 0};             // metres, in the parent's space (feet at the body's origin)
    engine::Vec3 Rotation{0, 0, 0};             // pitch, yaw, roll in degrees
    engine::Color Color{1, 1, 1, 1};            // the look's tint
    std::string Material = "body";              // a name of content/materials.json
    BodyLimb Limb = BodyLimb::NONE;

    static void DescribeFields(engine::RecordFields<BodyPartData>& f) {
        f.Add("Name", &BodyPartData::Name);
        f.Add("Parent", &BodyPartData::Parent);
        f.Add("Shape", &BodyPartData::Shape);
        f.Add("Size", &BodyPartData::Size);
        f.Add("Position", &BodyPartData::Position);
        f.Add("Rotation", &BodyPartData::Rotation);
        f.Add("Color", &BodyPartData::Color);
        f.Add("Material", &BodyPartData::Material);
        f.Add("Limb", &BodyPartData::Limb);
    }
};

// How far the limbs move at a full stride.
struct BodyStride {
    float ArmSwing = 35;     // degrees an arm swings forward and back, about its top end
    float FootLift = 0.08f;  // metres a foot rises
    float FootReach = 0.1f;  // metres a foot moves forward and back

    static void DescribeFields(engine::RecordFields<BodyStride>& f) {
        f.Add("ArmSwing", &BodyStride::ArmSwing);
        f.Add("FootLift", &BodyStride::FootLift);
        f.Add("FootReach", &BodyStride::FootReach);
    }
};

struct BodyData {
    std::string Name;
    std::vector<BodyPartData> Parts;  // built in this order
    BodyStride Stride;

    // A name; at least one part; part names given and used once; parents
    // listed before their children; sizes above 0; each limb at most once.
    std::string CheckFields() const;

    static void DescribeFields(engine::RecordFields<BodyData>& f) {
        f.Add("Name", &BodyData::Name);
        f.Add("Parts", &BodyData::Parts);
        f.Add("Stride", &BodyData::Stride);
    }
};

// The first part whose material content/materials.json does not have, as
// "Parts[i] 'Name': Material: ...", or empty when the table has them all (a
// part in an unknown material would be drawn in the default one).
std::string UnknownBodyMaterial(const BodyData& body, const engine::MaterialTable& materials);
