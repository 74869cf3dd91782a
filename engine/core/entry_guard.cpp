/*
 * Builds the warning for a refused argument: the ValueText overloads turn the value into text, and
 * RefuseCall joins the pieces and logs them.
 */
#include "engine/core/entry_guard.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

namespace engine {

std::string ValueText(double v) {
    char text[32];
    // %g keeps six significant digits, so 0.1234567 reads "0.123457"; even "-1.79769e+308" fits
    // the buffer.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string ValueText(Vec2 v) { return "(" + ValueText(v.x) + ", " + ValueText(v.y) + ")"; }
std::string ValueText(Vec3 v) { return "(" + ValueText(v.x) + ", " + ValueText(v.y) + ", " + ValueText(v.z) + ")"; }
std::string ValueText(Quat q) {
    return "(" + ValueText(q.w) + ", " + ValueText(q.x) + ", " + ValueText(q.y) + ", " + ValueText(q.z) + ")";
}

bool RefuseCall(const SceneObject* object, std::string_view who, std::string_view call, std::string_view value,
                std::string_view takes, std::string_view kept) {
    std::string line(who);
    // Without an object the line goes straight from `who` to the colon, as in "Transform:
    // SetPosition(nan) refused".
    if (object) line += " on '" + object->Path() + "'";
    line += ": ";
    line += call;
    line += "(";
    line += value;
    line += ") refused: it takes ";
    line += takes;
    line += "; ";
    line += kept;
    log::Warning(line);
    return false;
}

}  // namespace engine
