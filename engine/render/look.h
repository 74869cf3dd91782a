#pragma once
// How a scene object looks: one solid shape, coloured by a material, placed in
// the object's own space. An object that needs several shapes (a character's
// head, ears and hat) has children with a look each.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/io/fields.h"

namespace engine {

enum class LookShape : int32_t {
    Box,       // size: width, height, depth
    Sphere,    // size: diameters along x, y, z (an ellipsoid when they differ)
    Capsule,   // size.x: diameter, size.y: full height, caps included; upright
    Cylinder,  // size.x, size.z: diameters, size.y: height; upright
    Cone,      // like the cylinder, narrowing to a point at the top
    Plane,     // size.x by size.z, facing up, no thickness
    Mesh,      // the run-time mesh of the object's MeshHolder (a vision cone), unscaled
};

class Look : public Component {
public:
    LookShape Shape() const { return shape_; }
    Vec3 Size() const { return size_; }
    Vec3 Center() const { return center_; }      // offset in the object's space, metres
    Vec3 Rotation() const { return rotation_; }  // extra turn of the shape: pitch, yaw, roll, degrees
    const std::string& Material() const { return material_; }
    Color Tint() const { return tint_; }  // multiplies the material's colour
    void SetTint(Color tint) { tint_ = tint; }
    float ShadowRadius() const { return shadowRadius_; }  // a soft blob on the ground below; 0: none
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

    // For looks built by code.
    void SetShape(LookShape shape, Vec3 size) {
        shape_ = shape;
        size_ = size;
    }
    void SetPlacement(Vec3 center, Vec3 rotation) {
        center_ = center;
        rotation_ = rotation;
    }
    void SetMaterial(std::string material) { material_ = std::move(material); }
    void SetShadowRadius(float radius) { shadowRadius_ = radius; }

    static void DescribeFields(RecordFields<Look>& f) {
        f.Add("shape", &Look::shape_);
        f.Add("size", &Look::size_);
        f.Add("center", &Look::center_);
        f.Add("rotation", &Look::rotation_);
        f.Add("material", &Look::material_);
        f.Add("tint", &Look::tint_);
        f.Add("shadowRadius", &Look::shadowRadius_);
        f.Add("visible", &Look::visible_);
    }

private:
    LookShape shape_ = LookShape::Box;
    Vec3 size_{1, 1, 1};
    Vec3 center_{0, 0, 0};
    Vec3 rotation_{0, 0, 0};
    std::string material_ = "default";
    Color tint_{1, 1, 1, 1};
    float shadowRadius_ = 0;
    bool visible_ = true;
};

}  // namespace engine

ENGINE_DESCRIBE_ENUM(engine::LookShape, Box, Sphere, Capsule, Cylinder, Cone, Plane, Mesh)
