#pragma once
// Unicode text helpers, on ICU's character database. Text is UTF-8.

#include <string>
#include <string_view>

namespace engine {

// Word characters: letters, decimal digits, non-spacing marks and connector
// punctuation (the underscore among them).
bool IsWordCharacter(char32_t codePoint);
// `text` without its non-word characters; bytes that are not UTF-8 go as well.
std::string RemoveNonWordCharacters(std::string_view text);
// Upper case by the rules of the user's locale (ICU's default locale).
std::string ToUpperForLocale(std::string_view text);

}  // namespace engine
