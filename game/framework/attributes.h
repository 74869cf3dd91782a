#pragma once
// Field annotations for the editor's field drawers. The drawers are tooling; the
// game only records what each annotation was given.
//   f.Add("_gameplayMode", &GameManager::_gameplayMode)
//       .Annotate(StringSelectorAttribute(engine::TypeOf<GameMode>()));

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_info.h"
#include "engine/io/field_annotation.h"
#include "game/framework/text_form.h"

namespace Vela::Attribute {

// Fields only, at most once per field, carried into derived classes.
inline constexpr engine::AnnotationUsage kFieldOnce{engine::kAnnotateFields, false, true};

std::vector<std::string> SplitAtCommas(std::string_view text);
std::string UpperCase(std::string_view text);

// Show the field only while other fields hold given values.
class ConditionFieldAttribute : public engine::FieldAnnotation {
public:
    static constexpr engine::AnnotationUsage kUsage = kFieldOnce;

    template <class... Values>
    explicit ConditionFieldAttribute(std::string_view fieldToCheck, bool inverse = false,
                                     const Values&... compareValues)
        : FieldToCheck(SplitAtCommas(fieldToCheck)),
          CompareValues{UpperCase(TextForm(compareValues))...},
          Inverse(inverse) {}

    const engine::AnnotationUsage& Usage() const override { return kUsage; }

    const std::vector<std::string> FieldToCheck;
    const std::vector<std::string> CompareValues;
    const bool Inverse;
};

// Pick a layer.
class LayerSelectorAttribute : public engine::FieldAnnotation {
public:
    static constexpr engine::AnnotationUsage kUsage = kFieldOnce;
    const engine::AnnotationUsage& Usage() const override { return kUsage; }
};

// Show the field without letting it be edited.
class ReadOnllyAttribute : public engine::FieldAnnotation {
public:
    static constexpr engine::AnnotationUsage kUsage = kFieldOnce;
    const engine::AnnotationUsage& Usage() const override { return kUsage; }
};

// Pick one of a list of strings.
class StringSelectorAttribute : public engine::FieldAnnotation {
public:
    static constexpr engine::AnnotationUsage kUsage = kFieldOnce;

    // The text form of each value, in order, case unchanged.
    template <class... Values>
    explicit StringSelectorAttribute(const Values&... values) : arrString(std::vector<std::string>{TextForm(values)...}) {}
    // The member names of an enumeration, in ascending order of value; no array
    // for any other type.
    explicit StringSelectorAttribute(const engine::TypeInfo& enumType);

    const engine::AnnotationUsage& Usage() const override { return kUsage; }

    std::optional<std::vector<std::string>> arrString;
};

// Pick a tag.
class TagSelectorAttribute : public engine::FieldAnnotation {
public:
    static constexpr engine::AnnotationUsage kUsage = kFieldOnce;
    const engine::AnnotationUsage& Usage() const override { return kUsage; }
};

}  // namespace Vela::Attribute
