/*
 * Turns a float into display text, giving non-finite values fixed words and rebuilding the
 * exponent so its width does not depend on the C library.
 */
#include "platform/core/AmountText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace carlot {

std::string AmountText(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    std::string text = buffer;
    auto e = text.find('E');
    // Negative zero prints as "-0" and is shown as plain zero.
    if (e == std::string::npos) return text == "-0" ? "0" : text;
    // Exponent with at least two digits and an explicit sign: "1E+07", "1.5E-05", "1.234568E+08".
    std::string mantissa = text.substr(0, e);
    int exponent = std::atoi(text.c_str() + e + 1);
    char exp[16];
    std::snprintf(exp, sizeof exp, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + exp;
}

}  // namespace carlot
