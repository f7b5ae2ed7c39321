#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

// The one door for JSON: every content file, saved record and layout of the game is read through JsonDocument and
// written through JsonWriter. No other file includes a JSON library.
//
// Reading never throws. A value of the wrong kind, or a number out of the range asked for, reads as the fallback and
// records one problem on its document, naming the source, the member path and the fault:
//     cars.json: cars[3].price: expected a number, got text
// so a reader can report every fault of a file and go on with what is usable.

namespace json_detail {
struct Document;
}  // namespace json_detail

// One value of a parsed document, or a missing one (a member that is not there). Cheap to copy; valid as long as
// any value or the document it came from lives.
class JsonValue {
public:
    enum class Kind { Missing, Null, Bool, Number, Text, List, Object };

    Kind GetKind() const;
    bool Exists() const { return GetKind() != Kind::Missing; }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsNumber() const { return GetKind() == Kind::Number; }
    bool IsText() const { return GetKind() == Kind::Text; }
    bool IsList() const { return GetKind() == Kind::List; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    // Members and elements. Missing when absent, or when this value is not an object (a list).
    JsonValue operator[](std::string_view member) const;
    JsonValue operator[](std::size_t index) const;
    bool Has(std::string_view member) const;
    std::size_t Size() const;                      ///< elements of a list, members of an object, else 0
    std::vector<JsonValue> Elements() const;       ///< of a list, in order; empty otherwise
    std::vector<std::string> MemberNames() const;  ///< of an object, in the order the text gives them

    // Typed reads: missing gives the fallback quietly; present but of another kind (or out of range) gives the
    // fallback and records a problem. Whole numbers must be integral and within the type's range; Float takes any
    // finite number that rounds to a finite float.
    float Float(float fallback = 0) const;
    double Double(double fallback = 0) const;
    int Int(int fallback = 0) const;
    std::int64_t Int64(std::int64_t fallback = 0) const;
    bool Bool(bool fallback = false) const;
    std::string Text(std::string_view fallback = {}) const;
    // The same reads where a missing value is a fault too: nothing when it is missing or unusable (recorded).
    std::optional<float> RequireFloat() const;
    std::optional<int> RequireInt() const;
    std::optional<std::string> RequireText() const;

    // Records a problem about this value: "<source>: <path>: <what>", leaving out what is unnamed (a text read
    // without a source name, the root).
    void Problem(std::string_view what) const;
    // Records a problem unless the value is missing or of `kind`; tells whether it is of `kind`.
    bool Expect(Kind kind) const;

    std::string Path() const;   ///< "cars[3].price"; "" for the root
    std::string Where() const;  ///< "cars.json: cars[3].price"
    std::string Dump() const;   ///< compact JSON text of the value; "" when missing

    static const char* KindName(Kind kind);  ///< "a number", "text", "an object"...

private:
    friend class JsonDocument;
    JsonValue(std::shared_ptr<json_detail::Document> document, const void* node, std::string path);
    template <class T>
    std::optional<T> Read(bool required) const;

    std::shared_ptr<json_detail::Document> m_document;
    const void* m_node = nullptr;  ///< a value inside m_document; null when missing
    std::string m_path;
};

// A parsed JSON text and the problems found while reading it.
class JsonDocument {
public:
    // `source` names the text in every message ("cars.json", "CarList").
    static JsonDocument Parse(std::string_view text, std::string source);
    // A file, named in messages by its file name. A file that cannot be read is an error like a text that is not JSON.
    static JsonDocument ReadFile(const std::filesystem::path& file);

    bool Ok() const;  ///< the text was JSON
    // Why not: "not valid JSON (line 3, column 7)", "cannot be read (/path/ads.json): too many open files"; ""
    // when Ok. Failure() is the same as it follows the source's name in a sentence: "is not valid JSON (...)",
    // "cannot be read (...): ...".
    const std::string& Error() const;
    std::string Failure() const;
    JsonValue Root() const;  ///< missing when not Ok
    const std::string& Source() const;

    // Every problem recorded by reads of this document's values, in the order they were found.
    const std::vector<std::string>& Problems() const;
    // Hands the problems recorded since the last call to `report`, one line each.
    template <class Report>
    void ReportNew(Report&& report) {
        const auto& all = Problems();
        for (; m_reported < all.size(); ++m_reported) report(all[m_reported]);
    }

private:
    std::shared_ptr<json_detail::Document> m_document;
    std::size_t m_reported = 0;
};

// Writes JSON text in the order the members are given, which is the order the game's save formats fix. Commas
// and nesting are kept by the writer; text that is not UTF-8 is written with U+FFFD in place of each bad byte, so
// whatever a name holds, the written text always reads back.
class JsonWriter {
public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginList();
    JsonWriter& EndList();
    JsonWriter& Key(std::string_view name);  ///< the next value is this member of the open object

    JsonWriter& Text(std::string_view text);
    JsonWriter& Int(std::int64_t value);
    // The shortest text that reads back as the same float, written as a fraction the way the game's records have
    // always been ("13000.0", "1538.4615"). A value that is not finite is written as null.
    JsonWriter& Float(float value);
    JsonWriter& Double(double value);  ///< shortest round-trip text; not finite: null
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    // A value already written as JSON, as JsonValue::Dump() gives it; text that is not one JSON value is written
    // as null, so that the written text always reads back.
    JsonWriter& Raw(std::string_view json);

    void Reserve(std::size_t bytes) { m_out.reserve(bytes); }
    const std::string& Result() const { return m_out; }
    std::string Take() { return std::move(m_out); }

private:
    bool Separator();  ///< whether a comma goes before the next value; marks its object or list as not empty
    void BeforeValue();
    void Open(char bracket);
    void Close(char bracket);
    void AppendQuoted(bool comma, std::string_view text, bool key);
    template <class T>
    void AppendShortest(T value, bool asFraction);
    void AppendText(std::string_view text);

    std::string m_out;
    std::vector<unsigned char> m_hasMembers;  ///< per open object or list: 1 once something was written in it
    bool m_afterKey = false;
};

}  // namespace carlot
