/*
 * Prepares the text that the field annotations store: split field names, upper-cased values and
 * enumeration names.
 */
#include "game/framework/attributes.h"

#include "engine/core/text.h"

namespace Vela::Attribute {

std::vector<std::string> SplitAtCommas(std::string_view text) {
    // Every comma splits, so empty pieces stay: "a,,b" gives "a", "", "b".
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // The piece after the last comma is added before the loop ends, so "a," gives "a" and "",
        // and an empty text gives one empty piece.
        pieces.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return pieces;
}

std::string UpperCase(std::string_view text) { return engine::ToUpperForLocale(text); }

StringSelectorAttribute::StringSelectorAttribute(const engine::TypeInfo& enumType) {
    if (enumType.IsEnum()) arrString = enumType.NamesByValue();
}

}  // namespace Vela::Attribute
