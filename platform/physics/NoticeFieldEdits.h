#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Reflection.h"

namespace carlot {

// A physics component's reflection table whose settable fields tell the world when they are written through it
// (the console's `set`), as game code does by calling Changed() after setting them.
template <class T>
TypeInfo NoticeFieldEdits(TypeInfo type) {
    for (auto& field : type.fields) {
        if (!field.parse || field.isStatic) continue;
        field.parse = [parse = std::move(field.parse)](Component* c, std::string_view text, Scene& scene) {
            std::string error = parse(c, text, scene);
            if (error.empty()) static_cast<T*>(c)->Changed();
            return error;
        };
    }
    return type;
}

}  // namespace carlot
