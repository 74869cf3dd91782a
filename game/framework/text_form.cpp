/*
 * Gives not-a-number and the infinities fixed spellings; finite values take the engine's text with
 * any exponent letter in upper case.
 */
#include "game/framework/text_form.h"

#include <cmath>

namespace Vela {

std::string FloatTextForm(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "\u221E" : "-\u221E";
    std::string text = engine::DoubleText(value);
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

}  // namespace Vela
