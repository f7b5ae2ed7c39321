#include "platform/store/Json.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"

namespace carlot {

namespace json_detail {

using Tree = nlohmann::ordered_json;

// Values point straight into root, so the tree must not be changed once it is parsed. ok is needed
// because root is null both before a parse and after reading the valid text "null". problems grows
// as values are read.
struct Document {
    std::string source;
    bool ok = false;
    std::string error;
    Tree root;
    std::vector<std::string> problems;
};

}  // namespace json_detail

namespace {

using json_detail::Tree;

// The pointer must come from a Document's root, or be null, which stands for a value that is not
// there.
const Tree* NodeOf(const void* node) {
    return static_cast<const Tree*>(node);
}

JsonValue::Kind KindOf(const Tree* node) {
    // A null pointer is an absent value, whereas a JSON null is a present one; Read treats them
    // differently.
    if (!node) return JsonValue::Kind::Missing;
    switch (node->type()) {
        case Tree::value_t::null:
            return JsonValue::Kind::Null;
        case Tree::value_t::boolean:
            return JsonValue::Kind::Bool;
        case Tree::value_t::number_integer:
        case Tree::value_t::number_unsigned:
        case Tree::value_t::number_float:
            return JsonValue::Kind::Number;
        case Tree::value_t::string:
            return JsonValue::Kind::Text;
        case Tree::value_t::array:
            return JsonValue::Kind::List;
        case Tree::value_t::object:
            return JsonValue::Kind::Object;
        default:
            return JsonValue::Kind::Null;  // binary values and the parser's discarded marker never reach here
    }
}

// The line and column where the parser stopped, counted the way an editor shows them.
std::string PlaceInText(std::string_view text, std::size_t byte) {
    byte = std::min(byte, text.size());
    std::size_t lineStart = 0;
    int line = 1;
    for (std::size_t i = 0; i + 1 < byte; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return "line " + std::to_string(line) + ", column " + std::to_string(std::max<std::size_t>(byte - lineStart, 1));
}

std::string NumberText(const Tree& node) {
    return node.dump();
}

}  // namespace

// Values.

JsonValue::JsonValue(std::shared_ptr<json_detail::Document> document, const void* node, std::string path)
    : m_document(std::move(document)), m_node(node), m_path(std::move(path)) {}

JsonValue::Kind JsonValue::GetKind() const {
    return KindOf(NodeOf(m_node));
}

const char* JsonValue::KindName(Kind kind) {
    switch (kind) {
        case Kind::Missing:
            return "nothing";
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "true or false";
        case Kind::Number:
            return "a number";
        case Kind::Text:
            return "text";
        case Kind::List:
            return "a list";
        case Kind::Object:
            return "an object";
    }
    return "nothing";
}

// A member that is absent, or asked of something other than an object, still yields a value with
// its full path. Lookups can therefore be chained without checks, and a later complaint names the
// place, such as "cars[2].price".
JsonValue JsonValue::operator[](std::string_view member) const {
    std::string path = m_path.empty() ? std::string(member) : m_path + "." + std::string(member);
    const Tree* node = NodeOf(m_node);
    if (!node || !node->is_object()) return JsonValue(m_document, nullptr, std::move(path));
    auto it = node->find(member);
    return JsonValue(m_document, it == node->end() ? nullptr : &*it, std::move(path));
}

JsonValue JsonValue::operator[](std::size_t index) const {
    std::string path = m_path + "[" + std::to_string(index) + "]";
    const Tree* node = NodeOf(m_node);
    if (!node || !node->is_array() || index >= node->size()) return JsonValue(m_document, nullptr, std::move(path));
    return JsonValue(m_document, &(*node)[index], std::move(path));
}

bool JsonValue::Has(std::string_view member) const {
    const Tree* node = NodeOf(m_node);
    return node && node->is_object() && node->find(member) != node->end();
}

// Text has size 0 here: only lists and objects are counted.
std::size_t JsonValue::Size() const {
    const Tree* node = NodeOf(m_node);
    return node && (node->is_array() || node->is_object()) ? node->size() : 0;
}

std::vector<JsonValue> JsonValue::Elements() const {
    std::vector<JsonValue> out;
    const Tree* node = NodeOf(m_node);
    if (!node || !node->is_array()) return out;
    out.reserve(node->size());
    for (std::size_t i = 0; i < node->size(); ++i)
        out.push_back(JsonValue(m_document, &(*node)[i], m_path + "[" + std::to_string(i) + "]"));
    return out;
}

std::vector<std::string> JsonValue::MemberNames() const {
    std::vector<std::string> out;
    const Tree* node = NodeOf(m_node);
    if (!node || !node->is_object()) return out;
    for (const auto& item : node->items()) out.push_back(item.key());
    return out;
}

void JsonValue::Problem(std::string_view what) const {
    if (!m_document) return;
    // The path holds the text's own member names: a line of the log all the same.
    std::string where = OutsideText(Where());
    m_document->problems.push_back(where.empty() ? std::string(what) : where + ": " + std::string(what));
}

// A missing value returns false without a complaint, so optional members can be tested; a wrong
// kind, null included, is recorded.
bool JsonValue::Expect(Kind kind) const {
    Kind actual = GetKind();
    if (actual == kind) return true;
    if (actual != Kind::Missing) Problem(std::string("expected ") + KindName(kind) + ", got " + KindName(actual));
    return false;
}

std::string JsonValue::Path() const {
    return m_path;
}

// Source "a.json" and path "flags[0]" give "a.json: flags[0]"; whichever part is empty is left out
// along with the colon.
std::string JsonValue::Where() const {
    std::string source = m_document ? m_document->source : std::string();
    if (source.empty()) return m_path;
    return m_path.empty() ? source : source + ": " + m_path;
}

// Indent -1 keeps the result on one line, and the replace handler substitutes invalid UTF-8 where
// the default would throw.
std::string JsonValue::Dump() const {
    const Tree* node = NodeOf(m_node);
    return node ? node->dump(-1, ' ', false, Tree::error_handler_t::replace) : std::string();
}

// One typed read. Numbers are held as the parser found them (whole, or a double); each type takes what it can hold
// exactly or, for the fractional types, what lies within its range.
template <class T>
std::optional<T> JsonValue::Read(bool required) const {
    const Tree* node = NodeOf(m_node);
    // Absence is a problem only for the Require calls. A value of the wrong kind is recorded even
    // when the caller has a fallback.
    if (!node) {
        if (required) Problem("is missing");
        return std::nullopt;
    }
    auto wrongKind = [&](Kind wanted) {
        Problem(std::string("expected ") + KindName(wanted) + ", got " + KindName(GetKind()));
        return std::nullopt;
    };
    if constexpr (std::is_same_v<T, bool>) {
        if (!node->is_boolean()) return wrongKind(Kind::Bool);
        return node->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!node->is_string()) return wrongKind(Kind::Text);
        return node->get<std::string>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!node->is_number()) return wrongKind(Kind::Number);
        double value = node->get<double>();
        // A float's range ends half a step past its largest value: the text written for that value ("3.4028235e+38")
        // lies above it and must still read back as it.
        const double pastHighest =
            std::is_same_v<T, float> ? std::ldexp(1.0, 128) - std::ldexp(1.0, 127 - std::numeric_limits<float>::digits)
                                     : std::numeric_limits<double>::infinity();
        if (!std::isfinite(value) || std::fabs(value) >= pastHighest) {
            Problem("expected a number within " + std::string(std::is_same_v<T, float> ? "float" : "double") +
                    " range, got " + NumberText(*node));
            return std::nullopt;
        }
        constexpr double highest = static_cast<double>(std::numeric_limits<T>::max());
        // Values between the largest float, 2^128 - 2^104, and the limit of 2^128 - 2^103 pass the
        // test above and are pulled back to the largest float here. Casting them unclamped would
        // be undefined. For double the clamp changes nothing.
        return static_cast<T>(std::clamp(value, -highest, highest));
    } else {
        if (!node->is_number()) return wrongKind(Kind::Number);
        constexpr auto lowest = std::numeric_limits<T>::min();
        constexpr auto highest = std::numeric_limits<T>::max();
        auto outOfRange = [&] {
            Problem("expected a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) +
                    ", got " + NumberText(*node));
            return std::nullopt;
        };
        // Unsigned has to be tested first, because is_number_integer is also true for unsigned
        // nodes and reading 2^63 as int64 would turn it negative. Read as int, 3000000000 exceeds
        // 2147483647 and is refused.
        if (node->is_number_unsigned()) {
            auto value = node->get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(highest)) return outOfRange();
            return static_cast<T>(value);
        }
        if (node->is_number_integer()) {
            auto value = node->get<std::int64_t>();
            if (value < static_cast<std::int64_t>(lowest) || value > static_cast<std::int64_t>(highest))
                return outOfRange();
            return static_cast<T>(value);
        }
        // Numbers written with a fraction or exponent arrive as doubles: 3.0 and 1e3 are taken as
        // 3 and 1000, while 2.5 fails the trunc test.
        double value = node->get<double>();
        // 2^31 (2^63) is the first whole number past the type; the lowest value, a power of two, is exact.
        const double pastHighest = std::ldexp(1.0, std::numeric_limits<T>::digits);
        // The upper test is against the power of two, as the largest int64 converted to double
        // rounds up to 2^63 and a "greater than" test would let 2^63 through to an undefined cast.
        if (!std::isfinite(value) || std::trunc(value) != value || value < static_cast<double>(lowest) ||
            value >= pastHighest)
            return outOfRange();
        return static_cast<T>(value);
    }
}

// This and the getters below return the fallback both for a missing value and for an unusable one;
// the latter also leaves a problem in the document.
float JsonValue::Float(float fallback) const {
    return Read<float>(false).value_or(fallback);
}
double JsonValue::Double(double fallback) const {
    return Read<double>(false).value_or(fallback);
}
int JsonValue::Int(int fallback) const {
    return Read<int>(false).value_or(fallback);
}
std::int64_t JsonValue::Int64(std::int64_t fallback) const {
    return Read<std::int64_t>(false).value_or(fallback);
}
bool JsonValue::Bool(bool fallback) const {
    return Read<bool>(false).value_or(fallback);
}
std::string JsonValue::Text(std::string_view fallback) const {
    auto value = Read<std::string>(false);
    return value ? std::move(*value) : std::string(fallback);
}
// The Require forms record a missing value too, and return nullopt so that the caller can tell
// failure from a real value.
std::optional<float> JsonValue::RequireFloat() const {
    return Read<float>(true);
}
std::optional<int> JsonValue::RequireInt() const {
    return Read<int>(true);
}
std::optional<std::string> JsonValue::RequireText() const {
    return Read<std::string>(true);
}

// Documents.

JsonDocument JsonDocument::Parse(std::string_view text, std::string source) {
    // Bad text does not throw out of here: ok stays false, Error() gives the place, and Root()
    // reads as missing.
    JsonDocument doc;
    doc.m_document = std::make_shared<json_detail::Document>();
    doc.m_document->source = std::move(source);
    try {
        doc.m_document->root = Tree::parse(text.begin(), text.end());
        doc.m_document->ok = true;
    } catch (const Tree::parse_error& e) {
        doc.m_document->error = "not valid JSON (" + PlaceInText(text, e.byte) + ")";
    } catch (const Tree::exception&) {
        doc.m_document->error = "not valid JSON";
    }
    return doc;
}

JsonDocument JsonDocument::ReadFile(const std::filesystem::path& file) {
    std::string text;
    int cause = 0;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        cause = errno;
    } else {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n > 0) {
                text.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0) {
                break;
            } else if (errno != EINTR) {
                cause = errno;
                break;
            }
        }
        ::close(fd);
    }
    if (cause == 0) return Parse(text, file.filename().string());
    std::string reason = std::strerror(cause);
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    JsonDocument doc;
    doc.m_document = std::make_shared<json_detail::Document>();
    doc.m_document->source = file.filename().string();
    doc.m_document->error = "cannot be read (" + file.string() + "): " + reason;
    return doc;
}

bool JsonDocument::Ok() const {
    return m_document && m_document->ok;
}

std::string JsonDocument::Failure() const {
    const std::string& error = Error();
    if (error.empty()) return {};
    return error.starts_with("cannot ") ? error : "is " + error;
}

const std::string& JsonDocument::Error() const {
    // A document with no Document behind it returns a reference to this shared empty string, which
    // lives long enough for any caller.
    static const std::string kNone;
    return m_document ? m_document->error : kNone;
}

JsonValue JsonDocument::Root() const {
    // After a failed parse the root has no node but keeps the document, so problems noted on it
    // still name the source.
    return JsonValue(m_document, Ok() ? &m_document->root : nullptr, "");
}

const std::string& JsonDocument::Source() const {
    static const std::string kNone;
    return m_document ? m_document->source : kNone;
}

const std::vector<std::string>& JsonDocument::Problems() const {
    static const std::vector<std::string> kNone;
    return m_document ? m_document->problems : kNone;
}

// Writing. The list of owned cars is written after every change, so each call of the writer appends once where it
// can: the comma, the quotes and a name or number that needs no escapes go in together.

namespace {

// Bytes that go into a JSON string as they are.
constexpr std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> plain{};
    // Bytes from 0x80 up stay false, which sends UTF-8 text to the checks in AppendText.
    for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
    return plain;
}();

// The end of the run of plain bytes that starts at `from`.
std::size_t PlainRun(std::string_view text, std::size_t from) {
    while (from < text.size() && kPlain[static_cast<unsigned char>(text[from])]) ++from;
    return from;
}

constexpr std::size_t kShortText = 48;  ///< texts up to this long are put together on the stack

}  // namespace

// Says whether a comma is due and updates the state, so call it exactly once per key or value. In
// {"a":1,"b":2} key "a" gets false and marks the object as having members, the value 1 gets false
// because it follows a key, and key "b" gets true.
bool JsonWriter::Separator() {
    if (m_afterKey) {
        m_afterKey = false;
        return false;
    }
    if (m_hasMembers.empty()) return false;
    bool comma = m_hasMembers.back() != 0;
    m_hasMembers.back() = 1;
    return comma;
}

void JsonWriter::BeforeValue() {
    if (Separator()) m_out += ',';
}

void JsonWriter::Open(char bracket) {
    char buffer[2];
    std::size_t n = 0;
    // Asked before the new level is pushed, because the comma belongs to the enclosing list or
    // object.
    if (Separator()) buffer[n++] = ',';
    buffer[n++] = bracket;
    m_out.append(buffer, n);
    m_hasMembers.push_back(0);
}

void JsonWriter::Close(char bracket) {
    m_out += bracket;
    // The enclosing level was marked when this one opened, so the next sibling gets its comma. The
    // test keeps an unmatched close from popping an empty stack.
    if (!m_hasMembers.empty()) m_hasMembers.pop_back();
}

JsonWriter& JsonWriter::BeginObject() {
    Open('{');
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    Close('}');
    return *this;
}

JsonWriter& JsonWriter::BeginList() {
    Open('[');
    return *this;
}

JsonWriter& JsonWriter::EndList() {
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view name) {
    AppendQuoted(Separator(), name, true);
    // Set after the key is written, since Separator clears the flag as it reads it.
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::Text(std::string_view text) {
    AppendQuoted(Separator(), text, false);
    return *this;
}

void JsonWriter::AppendQuoted(bool comma, std::string_view text, bool key) {
    // The four spare bytes hold the comma, two quotes and the colon, so 48 bytes of text fill at
    // most 52.
    if (text.size() <= kShortText) {
        // Copied while checked, without a branch per byte: a short text is nearly always plain.
        char buffer[kShortText + 4];
        std::size_t n = 0;
        // The comma is stored in any case but counted only when due; otherwise the opening quote
        // overwrites it. The colon below works the same way, left outside the appended length
        // unless this is a key.
        buffer[n] = ',';
        n += comma;
        buffer[n++] = '"';
        bool plain = true;
        for (char c : text) {
            plain &= kPlain[static_cast<unsigned char>(c)];
            buffer[n++] = c;
        }
        // If a byte needs escaping, the buffer is dropped and the slow path starts over; m_out has
        // not been touched yet.
        if (plain) {
            buffer[n++] = '"';
            buffer[n] = ':';
            n += key;
            m_out.append(buffer, n);
            return;
        }
    }
    if (comma) m_out += ',';
    AppendText(text);
    if (key) m_out += ':';
}

void JsonWriter::AppendText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    m_out += '"';
    for (std::size_t i = 0; i < text.size();) {
        std::size_t plain = PlainRun(text, i);
        m_out.append(text.data() + i, plain - i);
        i = plain;
        if (i == text.size()) break;
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += static_cast<char>(c);
            } else {
                m_out += "\\u00";
                m_out += kHex[c >> 4];
                m_out += kHex[c & 0xF];
            }
            ++i;
            continue;
        }
        // The length of a well-formed UTF-8 sequence starting here, or 0.
        std::size_t length = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
        if (length && i + length <= text.size()) {
            auto second = static_cast<unsigned char>(text[i + 1]);
            // The second byte has a narrower range after some first bytes: E0 and F0 would
            // otherwise allow overlong forms, ED surrogates, and F4 code points past U+10FFFF. C3
            // A9 passes with the ordinary range 80 to BF and is copied whole.
            unsigned char low = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
            unsigned char high = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
            bool wellFormed = second >= low && second <= high;
            for (std::size_t k = 2; k < length && wellFormed; ++k)
                wellFormed = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
            if (!wellFormed) length = 0;
        } else {
            length = 0;
        }
        if (length) {
            m_out.append(text.substr(i, length));
            i += length;
        } else {
            // Writes U+FFFD and skips a single byte, so valid text after a bad byte survives. E2
            // 82 cut off at the end gives two replacements, one per byte.
            m_out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    m_out += '"';
}

JsonWriter& JsonWriter::Int(std::int64_t value) {
    // Room for a comma and the 20 characters of the lowest int64.
    char buffer[24];
    std::size_t n = 0;
    if (Separator()) buffer[n++] = ',';
    char* end = std::to_chars(buffer + n, buffer + sizeof buffer, value).ptr;
    m_out.append(buffer, static_cast<std::size_t>(end - buffer));
    return *this;
}

// The shortest text that reads back as the same value, after the comma it needs; a value that is not finite is
// written as null. `asFraction` adds ".0" to a whole number, as the game's records write their floats.
template <class T>
void JsonWriter::AppendShortest(T value, bool asFraction) {
    char buffer[40];
    std::size_t n = 0;
    if (Separator()) buffer[n++] = ',';
    if (!std::isfinite(value)) {
        m_out.append(buffer, n);
        m_out += "null";
        return;
    }
    char* start = buffer + n;
    char* end = std::to_chars(start, buffer + sizeof buffer - 2, value).ptr;
    if (asFraction && std::find_if(start, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
        *end++ = '.';
        *end++ = '0';
    }
    m_out.append(buffer, static_cast<std::size_t>(end - buffer));
}

JsonWriter& JsonWriter::Float(float value) {
    AppendShortest(value, true);
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    AppendShortest(value, false);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    // The comma must go in before the word, and the call also uses up the pending key.
    BeforeValue();
    m_out += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
    if (!JsonDocument::Parse(json, {}).Ok()) return Null();
    BeforeValue();
    m_out += json;
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    m_out += "null";
    return *this;
}

}  // namespace carlot
