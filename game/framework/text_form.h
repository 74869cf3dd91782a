#pragma once
// The text form of a value, as the editor shows it: numbers in decimal (floats
// in their shortest exact form), True/False, enumeration members by name.

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/json_writer.h"
#include "engine/core/type_info.h"

namespace Vela {

std::string FloatTextForm(double value);

template <class T>
std::string TextForm(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_same_v<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::is_enum_v<T>) {
        return engine::EnumText(value);
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return FloatTextForm(static_cast<double>(value));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

}  // namespace Vela
