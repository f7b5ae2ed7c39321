#include "platform/core/ValueText.h"

#include <cerrno>
#include <sstream>

#include "platform/core/Log.h"

namespace carlot {

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about the "\"" + std::string(...) form.
std::string Quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += OutsideText(text);
    out += '"';
    return out;
}

std::string ParseFloatText(std::string_view text, float& out) {
    // strtof needs a terminated string, which a string_view does not promise.
    std::string s(text);
    if (s.empty()) return "expected a number, got nothing";
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    // strtof stops at the first character it cannot use, so "12abc" ends early and is refused
    // here. It does accept "inf" and "nan", and turns "1e999" into infinity; the next check
    // refuses those.
    if (end != s.c_str() + s.size()) return Quoted(s) + " is not a number";
    if (!std::isfinite(v)) return Quoted(s) + " is not a finite number";
    out = v;
    return {};
}

std::string ParseIntText(std::string_view text, int& out) {
    if (text.empty()) return "expected a whole number, got nothing";
    std::string_view t = text;
    // from_chars takes a minus sign but no plus. It also reports numbers outside int's range, and
    // stops at the point in "3.5", which the end check refuses.
    if (t.front() == '+') t.remove_prefix(1);
    int v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size()) return Quoted(text) + " is not a whole number";
    out = v;
    return {};
}

std::string ParseBoolText(std::string_view text, bool& out) {
    if (text == "true" || text == "1" || text == "on") {
        out = true;
    } else if (text == "false" || text == "0" || text == "off") {
        out = false;
    } else {
        return Quoted(text) + " is not true or false";
    }
    return {};
}

namespace {
// Commas and brackets count as blanks, so "(1, 2, 3)" reads like "1 2 3". A fault in a later word
// leaves earlier entries of `out` written, which is why callers pass a local array and copy it
// only on success.
std::string ParseFloats(std::string_view text, float* out, int count, const char* what) {
    std::string s(text);
    for (char& c : s)
        if (c == ',' || c == '(' || c == ')') c = ' ';
    std::istringstream in(s);
    for (int i = 0; i < count; ++i) {
        std::string word;
        if (!(in >> word)) return std::string("expected ") + what;
        std::string error = ParseFloatText(word, out[i]);
        if (!error.empty()) return error;
    }
    std::string extra;
    if (in >> extra) return std::string("expected ") + what + ", got more";
    return {};
}
}  // namespace

std::string ParseVec3Text(std::string_view text, Vec3& out) {
    float v[3];
    std::string error = ParseFloats(text, v, 3, "three numbers: x y z");
    if (error.empty()) out = {v[0], v[1], v[2]};
    return error;
}

std::string ParseColorText(std::string_view text, Color& out) {
    float v[4];
    std::string error = ParseFloats(text, v, 4, "four numbers: r g b a");
    if (error.empty()) out = {v[0], v[1], v[2], v[3]};
    return error;
}

std::string PrintVec3(Vec3 v) {
    return AmountText(v.x) + " " + AmountText(v.y) + " " + AmountText(v.z);
}

std::string PrintColor(Color c) {
    return AmountText(c.r) + " " + AmountText(c.g) + " " + AmountText(c.b) + " " + AmountText(c.a);
}

}  // namespace carlot
