/*
 * Converts between Euler angles and quaternions, measures and smooths angles, and offers small
 * vector helpers. The functions keep no state; SmoothDamp leaves its velocity with the caller.
 * Angles come in and go out in degrees and become radians only around the trigonometry.
 * QuatFromEuler and EulerFromQuat must agree on axes and order, since the second undoes the first.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace engine {

Quat QuatFromEuler(Vec3 e) {
    const Quat yaw = glm::angleAxis(e.y * kDegToRad, kUp);
    const Quat pitch = glm::angleAxis(e.x * kDegToRad, kRight);
    const Quat roll = glm::angleAxis(e.z * kDegToRad, kForward);
    return yaw * pitch * roll;
}

static float Wrap360(float deg) {
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 on the next line.
    float w = std::fmod(deg, 360.0f);
    if (w < 0) w += 360.0f;
    // A tiny negative such as -0.000001 plus 360 rounds to exactly 360 in a float; this brings it
    // back to 0.
    if (w >= 360.0f) w -= 360.0f;
    return w;
}

Vec3 EulerFromQuat(const Quat& q) {
    // Inverse of yaw * pitch * roll: read the rotated forward and up axes.
    const Vec3 f = q * kForward;
    const Vec3 u = q * kUp;
    // A positive pitch turns +z towards -y, hence the minus. The clamp keeps rounding just past 1
    // from making asin return NaN.
    const float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f)) * kRadToDeg;
    float yaw;
    float roll;
    // 0.9999 is a pitch of about 89.2 degrees. Beyond it the forward vector has almost no x and z
    // left to read a yaw from.
    if (std::abs(f.y) < 0.9999f) {
        yaw = std::atan2(f.x, f.z) * kRadToDeg;
        // Undo yaw and pitch, then the remaining up vector gives the roll.
        const Quat yawPitch = QuatFromEuler({pitch, yaw, 0});
        const Vec3 localUp = glm::inverse(yawPitch) * u;
        roll = std::atan2(-localUp.x, localUp.y) * kRadToDeg;
    } else {
        // Looking straight up or down: fold roll into yaw.
        const Vec3 r = q * kRight;
        yaw = std::atan2(-r.z, r.x) * kRadToDeg;
        roll = 0;
    }
    // Only yaw is wrapped; pitch lies in -90..90 and roll in -180..180.
    return {pitch, Wrap360(yaw), roll};
}

Quat QuatFromYaw(float yawDegrees) { return glm::angleAxis(yawDegrees * kDegToRad, kUp); }

float YawOf(const Quat& q) {
    const Vec3 f = q * kForward;
    // With forward vertical, atan2 would work on noise, so the yaw comes from the right axis by
    // way of EulerFromQuat.
    if (std::abs(f.x) < 1e-7f && std::abs(f.z) < 1e-7f) return EulerFromQuat(q).y;
    return Wrap360(std::atan2(f.x, f.z) * kRadToDeg);
}

float AngleBetween(Vec3 a, Vec3 b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    // Rounding can push the cosine of parallel vectors slightly past 1, where acos gives NaN.
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float AngleBetween(Vec2 a, Vec2 b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRadToDeg;
}

float DeltaAngle(float current, float target) {
    // From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it is 340, which
    // becomes -20. An exact half turn comes out as +180 either way.
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The floor on smoothTime keeps omega finite when the caller passes zero.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // Critically damped spring, integrated with the usual rational approximation
    // of exp(-x); stable for any frame time and never overshoots the target.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // True when the step reached or passed the target: going from 0 to 10, a result of 10.5 makes
    // both sides true. Clearing the velocity stops it from carrying past the target on the next
    // call.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0;
    }
    return result;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The target is moved next to `current`, so 350 towards 10 aims at 370. The result is not
    // wrapped and may leave 0..360.
    target = current + DeltaAngle(current, target);
    return SmoothDamp(current, target, velocity, smoothTime, deltaTime);
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
float Distance(Vec3 a, Vec3 b) { return glm::length(b - a); }

float FlatDistanceToWay(Vec3 p, Vec3 start, const std::vector<Vec3>& corners) {
    float best = std::numeric_limits<float>::infinity();
    Vec3 a = start;
    for (const Vec3& b : corners) {
        const Vec2 ab(b.x - a.x, b.z - a.z), ap(p.x - a.x, p.z - a.z);
        const float len2 = glm::dot(ab, ab);
        // The nearest point on the segment, as a fraction of its length. A repeated corner has
        // zero length and is measured as a point, avoiding a division by zero.
        const float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(ap - ab * t));
        a = b;
    }
    return best;
}
float Length(Vec2 v) { return glm::length(v); }
float Length(Vec3 v) { return glm::length(v); }
Vec2 Normalized(Vec2 v) {
    const float l = glm::length(v);
    // Vectors too short to divide by reliably also give zero, not just exact zeros.
    return l > 1e-12f ? v / l : Vec2{0, 0};
}
Vec3 Normalized(Vec3 v) {
    const float l = glm::length(v);
    return l > 1e-12f ? v / l : Vec3{0, 0, 0};
}

}  // namespace engine
