#pragma once
// The engine's math vocabulary. GLM does the work; game code spells the types
// through these aliases so that it never names the library itself.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Colour with components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static Color FromBytes(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};
// The one place the circle's constants are written: angles are degrees
// wherever a designer sees them, radians where the maths wants them. The
// factors stay written as they have always been (180 / kPi rounds to another
// float), so that every trace is what it was.
inline constexpr float kPi = 3.14159265f;
inline constexpr float kTwoPi = 2 * kPi;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.29578f;

// ---- rotations ----
// Angles in degrees. Yaw turns about +y (0 faces +z, 90 faces +x), pitch about +x,
// roll about +z; applied roll first, then pitch, then yaw.
Quat QuatFromEuler(Vec3 pitchYawRollDegrees);
Vec3 EulerFromQuat(const Quat& q);   // (pitch, yaw, roll) in degrees, yaw in [0, 360)
Quat QuatFromYaw(float yawDegrees);
float YawOf(const Quat& q);          // degrees in [0, 360), from the forward vector

// Angle in degrees (0..180) between two vectors; 0 when either is zero.
float AngleBetween(Vec3 a, Vec3 b);
float AngleBetween(Vec2 a, Vec2 b);

// Shortest signed difference from `current` to `target`, in degrees (-180, 180].
float DeltaAngle(float current, float target);

// Critically damped smoothing toward `target` over `smoothTime` seconds.
// `velocity` is the caller's state, kept between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
// The same along the shorter arc between two angles in degrees.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime);

float Clamp01(float v);
Vec3 Lerp(Vec3 a, Vec3 b, float t);  // t clamped to 0..1
float Distance(Vec3 a, Vec3 b);
float Length(Vec2 v);
float Length(Vec3 v);
Vec2 Normalized(Vec2 v);             // zero stays zero
Vec3 Normalized(Vec3 v);
// Distance over the ground (x and z) from `p` to a way that runs from `start`
// through `corners`; infinity for a way with no corners.
float FlatDistanceToWay(Vec3 p, Vec3 start, const std::vector<Vec3>& corners);

}  // namespace engine
