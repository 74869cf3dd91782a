/*
 * Filters and upper-cases UTF-8 text with ICU. The filter decodes one code point at a time and
 * copies the original bytes of those whose category passes the word test, so kept text is never
 * re-encoded.
 */
#include "engine/core/text.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace engine {

bool IsWordCharacter(char32_t codePoint) {
    switch (u_charType(static_cast<UChar32>(codePoint))) {
        case U_UPPERCASE_LETTER:
        case U_LOWERCASE_LETTER:
        case U_TITLECASE_LETTER:
        case U_MODIFIER_LETTER:
        case U_OTHER_LETTER:
        case U_DECIMAL_DIGIT_NUMBER:
        case U_NON_SPACING_MARK:
        case U_CONNECTOR_PUNCTUATION:
            return true;
        default:
            return false;
    }
}

std::string RemoveNonWordCharacters(std::string_view text) {
    std::string out;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = 0;
    while (i < length) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // U8_NEXT gives a negative c for ill-formed bytes, so the sign is tested before the cast.
        // i is already past the character: for "é!" the first pass copies bytes 0 and 1, the
        // second drops byte 2.
        if (c >= 0 && IsWordCharacter(static_cast<char32_t>(c))) out.append(text.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
    }
    return out;
}

std::string ToUpperForLocale(std::string_view text) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    s.toUpper();
    std::string out;
    s.toUTF8String(out);
    return out;
}

}  // namespace engine
