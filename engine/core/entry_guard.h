#pragma once
// Entry guards of the engine's public calls. A value a call cannot use (NaN or
// infinite numbers, negative waits, speeds and sizes) is refused at the door with
// one warning line that names the call, the object and the value, and the object
// keeps what it had, so a fault upstream shows where it enters instead of
// spreading silently (a NaN position that no ray ever hits, a wait that never ends).
//
//     if (!IsFinite(p)) return RefuseCall(Object(), "Transform", "SetPosition", ValueText(p), "a finite position");

#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class SceneObject;

inline bool IsFinite(float v) { return std::isfinite(v); }
inline bool IsFinite(double v) { return std::isfinite(v); }
inline bool IsFinite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }
// A number that is finite and not below zero.
inline bool IsFiniteNonNegative(float v) { return std::isfinite(v) && v >= 0; }

std::string ValueText(double v);  // "nan", "-inf", "2.5"
std::string ValueText(Vec2 v);    // "(1, nan)"
std::string ValueText(Vec3 v);
std::string ValueText(Quat q);    // "(w, x, y, z)"

// Writes "<who> on '<path>': <call>(<value>) refused: it takes <takes>; <kept>"
// as one warning and returns false, for `return RefuseCall(...)` in a call that
// answers with a bool. `object` may be null for calls that belong to no object.
bool RefuseCall(const SceneObject* object, std::string_view who, std::string_view call, std::string_view value,
                std::string_view takes, std::string_view kept = "nothing changed");

}  // namespace engine
