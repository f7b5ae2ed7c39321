#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/AmountText.h"
#include "platform/core/ObjectPath.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/math/Math.h"
#include "platform/store/Json.h"

namespace carlot {

class Scene;

// Tells lists apart, so that the record form of ValueText below leaves them to the list form. A
// type that matched both would be ambiguous and would not compile.
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// Yields the T of a Ref<T>. The general form has no body, so asking for the target of another type
// fails to compile.
template <class R>
struct RefTarget;
template <class T>
struct RefTarget<Ref<T>> {
    using type = T;
};

// The object behind a handle: the target itself when it is a SceneObject, otherwise the owner of
// the component. A handle that reads as none gives null.
template <class T>
SceneObject* ObjectOf(const Ref<T>& ref) {
    T* target = ref.Get();
    if (!target) return nullptr;
    if constexpr (std::is_base_of_v<SceneObject, T>)
        return target;
    else
        return &target->Owner();
}

// A plain record that writes itself through the JSON door and reads itself back: WriteJson(JsonWriter&, const T&)
// and ReadJson(const JsonValue&, T&), where reading records each fault on the value's document.
template <class T>
concept JsonRecord = requires(JsonWriter& out, const JsonValue& in, const T& record, T& read) {
    WriteJson(out, record);
    ReadJson(in, read);
};

// The text in double quotes, for messages that name what was typed or read: cleaned as OutsideText() cleans it.
std::string Quoted(std::string_view text);

std::string ParseFloatText(std::string_view text, float& out);
std::string ParseIntText(std::string_view text, int& out);
std::string ParseBoolText(std::string_view text, bool& out);
std::string ParseVec3Text(std::string_view text, Vec3& out);
std::string ParseColorText(std::string_view text, Color& out);
std::string PrintVec3(Vec3 v);
std::string PrintColor(Color c);

// How a value prints on the console and how it is read back from text.
template <class T, class Enable = void>
struct ValueText {
    // A constant, so callers can test it without having a value or a scene at hand.
    static constexpr bool Parsable = false;
    static std::string Print(const T&) { return "<value>"; }
    static std::string Parse(std::string_view, T&, Scene&) { return "this field cannot be set from text"; }
};

template <>
struct ValueText<bool> {
    static constexpr bool Parsable = true;
    static std::string Print(bool v) { return v ? "true" : "false"; }
    static std::string Parse(std::string_view t, bool& v, Scene&) { return ParseBoolText(t, v); }
};

// Integers and enums alike: an enum prints and reads as its number.
template <class T>
struct ValueText<T, std::enable_if_t<(std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>>> {
    static constexpr bool Parsable = true;
    static std::string Print(T v) {
        if constexpr (std::is_enum_v<T>)
            return std::to_string(static_cast<long long>(v));
        else
            return std::to_string(v);
    }
    static std::string Parse(std::string_view t, T& v, Scene&) {
        int parsed = 0;
        std::string e = ParseIntText(t, parsed);
        if (e.empty()) v = static_cast<T>(parsed);
        return e;
    }
};

// Text goes through float in both directions, also for a double field, so ParseFloatText's refusal
// of infinite and non-numeric text holds for both.
template <class T>
struct ValueText<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool Parsable = true;
    static std::string Print(T v) { return AmountText(static_cast<float>(v)); }
    static std::string Parse(std::string_view t, T& v, Scene&) {
        float parsed = 0;
        std::string e = ParseFloatText(t, parsed);
        if (e.empty()) v = parsed;
        return e;
    }
};

template <>
struct ValueText<std::string> {
    static constexpr bool Parsable = true;
    static std::string Print(const std::string& v) { return v; }
    // Takes the whole text as it stands, blanks and quotes included, and cannot fail; an empty
    // text sets an empty string.
    static std::string Parse(std::string_view t, std::string& v, Scene&) {
        v = std::string(t);
        return {};
    }
};

template <>
struct ValueText<Vec3> {
    static constexpr bool Parsable = true;
    static std::string Print(Vec3 v) { return PrintVec3(v); }
    static std::string Parse(std::string_view t, Vec3& v, Scene&) { return ParseVec3Text(t, v); }
};

template <>
struct ValueText<Color> {
    static constexpr bool Parsable = true;
    static std::string Print(Color c) { return PrintColor(c); }
    static std::string Parse(std::string_view t, Color& c, Scene&) { return ParseColorText(t, c); }
};

// A handle prints as the path of its object, or "none" when it points at nothing. For a component
// handle the path names the owner, so reading it back has to search that object for a component of
// type T.
template <class T>
struct ValueText<Ref<T>> {
    static constexpr bool Parsable = true;
    static std::string Print(const Ref<T>& r) {
        SceneObject* o = ObjectOf(r);
        return o ? o->Path() : "none";
    }
    static std::string Parse(std::string_view t, Ref<T>& r, Scene& scene) {
        // "none" is tested before any lookup, so that what Print writes for an empty handle clears
        // the field instead of being taken for a path.
        if (t == "none") {
            r.Reset();
            return {};
        }
        std::string error;
        SceneObject* o = ResolveObjectPath(scene, t, error);
        if (!o) return error;
        // GetRef searches the components only, so a handle to the object itself has to come from
        // SelfRef.
        if constexpr (std::is_same_v<T, SceneObject>) {
            r = o->SelfRef();
        } else {
            // Gives the first component that is a T or derives from it, passing over those whose
            // removal has been asked for.
            r = o->template GetRef<T>();
            if (!r) return "object " + o->Path() + " has no such component";
        }
        return {};
    }
};

template <class T>
struct ValueText<std::vector<T>> {
    static constexpr bool Parsable = false;
    static std::string Print(const std::vector<T>& list) {
        std::string out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The line break goes between items, so there is none after the last, and an empty
            // list prints as an empty string.
            if (i) out += '\n';
            out += ValueText<T>::Print(list[i]);
        }
        return out;
    }
    static std::string Parse(std::string_view, std::vector<T>&, Scene&) { return "a list cannot be set from text"; }
};

// Keeps handles out of the record form below for the same reason as IsVector does with lists.
template <class T>
struct IsRefType : std::false_type {};
template <class T>
struct IsRefType<Ref<T>> : std::true_type {};

// Plain records print and parse as their JSON text. A text with any fault sets nothing and says every fault.
template <class T>
struct ValueText<
    T, std::enable_if_t<JsonRecord<T> && std::is_class_v<T> && !IsVector<T>::value && !IsRefType<T>::value &&
                        !std::is_same_v<T, std::string> && !std::is_same_v<T, Vec3> && !std::is_same_v<T, Color>>> {
    static constexpr bool Parsable = true;
    static std::string Print(const T& v) {
        JsonWriter out;
        WriteJson(out, v);
        return out.Take();
    }
    static std::string Parse(std::string_view t, T& v, Scene&) {
        JsonDocument doc = JsonDocument::Parse(t, "");
        if (!doc.Ok()) return "not a valid record: " + doc.Error();
        // Reads into a fresh record so that a fault halfway leaves `v` untouched. It starts from
        // T's own defaults, not from the present values of `v`.
        T read{};
        if (doc.Root().Expect(JsonValue::Kind::Object)) ReadJson(doc.Root(), read);
        if (!doc.Problems().empty()) {
            std::string error = "not a valid record: ";
            // Joins the faults with "; " between them: two faults a and b give "not a valid
            // record: a; b".
            for (std::size_t k = 0; k < doc.Problems().size(); ++k) error += (k ? "; " : "") + doc.Problems()[k];
            return error;
        }
        v = std::move(read);
        return {};
    }
};

}  // namespace carlot
