#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/Json.h"

namespace carlot {

// Wraps a list for saving, so the stored text is an object with the one member "list": the shape the owned-car list
// is kept in, {"list":[...]}. The element's own writer and reader give the form of each element.
template <class T>
struct SerializableList {
    std::vector<T> list;

    SerializableList() = default;
    explicit SerializableList(std::vector<T> items) : list(std::move(items)) {}

    // Writes `items` wrapped, each by write(JsonWriter&, const T&). It takes the list where it lies: a save after
    // every change must not copy it.
    template <class WriteElement>
    static void Write(JsonWriter& out, const std::vector<T>& items, WriteElement&& write) {
        out.BeginObject().Key("list").BeginList();
        for (const T& item : items) write(out, item);
        out.EndList().EndObject();
    }

    // Reads the wrapped list, each element by read(const JsonValue&) -> std::optional<T>; an element read as nothing
    // is left out. Returns "", or why `value` is not an object with a "list" that is a list (and then reads nothing).
    template <class ReadElement>
    std::string Read(const JsonValue& value, ReadElement&& read) {
        if (!value.IsObject())
            return std::string("it is ") + JsonValue::KindName(value.GetKind()) + ", not an object with a \"list\"";
        JsonValue items = value["list"];
        if (!items.Exists()) return "it has no \"list\"";
        if (!items.IsList())
            return std::string("its \"list\" is ") + JsonValue::KindName(items.GetKind()) + ", not a list";
        list.clear();
        for (const JsonValue& item : items.Elements())
            if (std::optional<T> element = read(item)) list.push_back(std::move(*element));
        return {};
    }
};

}  // namespace carlot
