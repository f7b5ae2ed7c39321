#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace carlot::testing {

// Every reference of a component's table that is left empty, but the skipped ones: a single reference that reads as
// none, or a list with no entries or an empty entry.
inline std::vector<std::string> EmptyReferences(const Component& component, const std::set<std::string>& skipped = {}) {
    std::vector<std::string> empty;
    for (const FieldInfo& field : component.Type().fields) {
        if (!field.targets || field.isStatic || skipped.count(field.name)) continue;
        auto targets = field.targets(&component);
        bool hole = targets.empty();
        for (SceneObject* target : targets) hole = hole || target == nullptr;
        if (hole) empty.push_back(field.name);
    }
    return empty;
}

}  // namespace carlot::testing
