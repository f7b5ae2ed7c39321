// The text parsers of values typed by the player or on the console: the price fields (their character filter, then
// the float parser that stores the typed price), and the value texts of the reflection table (numbers, whole
// numbers, true or false, positions, colours). Every input goes through each of them:
//   - a parser that takes a text gives a finite value, and the value's own text parses back to it (to the seven
//     significant digits amounts are shown with);
//   - a typed price is an amount from 0 up, or nothing at all;
//   - the JSON door writes every float it is given so that it reads back as the same float.

#include <cmath>
#include <cstring>
#include <string>

#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/ValueText.h"
#include "platform/store/Json.h"
#include "tests/fuzz/FuzzCheck.h"

namespace carlot::fuzz {
namespace {

bool Near(float shown, float value) {
    return std::fabs(shown - value) <= std::fabs(value) * 1e-6f + std::numeric_limits<float>::denorm_min();
}

void CheckAmount(float value) {
    const std::string shown = AmountText(value);
    Check(!shown.empty(), "every float has an amount text");
    if (!std::isfinite(value)) return;
    float back = 0;
    Check(ParseFloatText(shown, back).empty(), "an amount text parses back");
    Check(Near(back, value), "an amount text parses back to its value");

    JsonWriter out;
    out.BeginList().Float(value).Double(value).EndList();
    JsonDocument document = JsonDocument::Parse(out.Result(), "written");
    Check(document.Ok(), "the JSON door writes a float as JSON");
    float asFloat = document.Root()[std::size_t{0}].Float(-1);
    double asDouble = document.Root()[std::size_t{1}].Double(-1);
    Check(std::memcmp(&asFloat, &value, sizeof value) == 0 || (value == 0 && asFloat == 0),
          "a written float reads back as the same float");
    Check(asDouble == static_cast<double>(value), "a written double reads back as the same double");
    Check(document.Problems().empty(), "a written float reads back without a fault");
}

void CheckNumber(std::string_view text) {
    float value = 0;
    if (!ParseFloatText(text, value).empty()) return;
    Check(std::isfinite(value), "a parsed number is finite");
    CheckAmount(value);
}

void CheckWholeNumber(std::string_view text) {
    int value = 0;
    if (!ParseIntText(text, value).empty()) return;
    int back = 0;
    Check(ParseIntText(std::to_string(value), back).empty() && back == value, "a whole number parses back");
}

void CheckTruth(std::string_view text) {
    bool value = false;
    if (!ParseBoolText(text, value).empty()) return;
    bool back = !value;
    Check(ParseBoolText(value ? "true" : "false", back).empty() && back == value, "true or false parses back");
}

void CheckVectors(std::string_view text) {
    Vec3 v;
    if (ParseVec3Text(text, v).empty()) {
        Check(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z), "a parsed position is finite");
        Vec3 back;
        Check(ParseVec3Text(PrintVec3(v), back).empty(), "a position's text parses back");
        Check(Near(back.x, v.x) && Near(back.y, v.y) && Near(back.z, v.z), "a position parses back to itself");
    }
    Color c;
    if (ParseColorText(text, c).empty()) {
        Color back;
        Check(ParseColorText(PrintColor(c), back).empty(), "a colour's text parses back");
        Check(Near(back.r, c.r) && Near(back.g, c.g) && Near(back.b, c.b) && Near(back.a, c.a),
              "a colour parses back to itself");
    }
}

// The player types the text key by key into a price field: the filter lets through what it takes, and the end of
// the edit stores the field's text as the typed price when it is a number.
void CheckTypedPrice(std::string_view typed) {
    UI_Manager hud;
    std::string field;
    for (char c : typed) {
        char taken = hud.ValidateInput(field, static_cast<int>(field.size()), c);
        if (taken != '\0') field += taken;
    }
    for (char c : field) Check((c >= '0' && c <= '9') || c == '.', "a price field holds only digits and a point");
    Check(field.find('.') == field.rfind('.'), "a price field holds one point at most");
    float price = 0;
    if (ParseFloatText(field, price).empty()) {
        Check(std::isfinite(price) && price >= 0, "a typed price is an amount from 0 up");
        CheckAmount(price);
    }
}

}  // namespace
}  // namespace carlot::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace carlot::fuzz;
    const std::string_view text = TextOf(data, size);
    CheckNumber(text);
    CheckWholeNumber(text);
    CheckTruth(text);
    CheckVectors(text);
    CheckTypedPrice(text);
    if (size >= sizeof(float)) {
        float bits;
        std::memcpy(&bits, data, sizeof bits);
        CheckAmount(bits);
    }
    return 0;
}
