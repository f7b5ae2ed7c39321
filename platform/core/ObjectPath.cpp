/*
 * Turns text into scene objects and components. ResolveComponent splits off a type after a colon
 * and leaves the rest to ResolveObjectPath, which either walks names from the roots or reads a
 * reference field through the type's reflection table and walks on from its target. Both kinds of
 * walk end in Descend. FindLiveComponent picks the instance whenever only a type is named.
 * Failures come back as null with the reason in `error`.
 */
#include "platform/core/ObjectPath.h"

#include <charconv>

#include "platform/core/Reflection.h"
#include "platform/core/Scene.h"

namespace carlot {

namespace {

// The whole text must be a number that fits: "2" passes, while "2x", "-1" and an overflowing value
// fail.
bool ParseIndex(std::string_view text, std::size_t& index) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), index);
    return ec == std::errc() && end == text.data() + text.size();
}

// Walks "/a/b/2" below `at` (or from the roots when `at` is null).
SceneObject* Descend(Scene& scene, SceneObject* at, std::string_view rest, std::string_view whole, std::string& error) {
    std::size_t start = 0;
    while (start < rest.size()) {
        // Empty parts are skipped, so "/a//b/" walks the same as "/a/b".
        if (rest[start] == '/') {
            ++start;
            continue;
        }
        std::size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        std::string_view part = rest.substr(start, end - start);
        SceneObject* next = nullptr;
        // Roots match by name only; a number is not read as an index at this level.
        if (!at) {
            for (auto* root : scene.Roots())
                if (root->Name == part) {
                    next = root;
                    break;
                }
        } else {
            next = at->FindChild(part);
            std::size_t index = 0;
            // A child's name wins over its position: "2" is the third child only when no child is
            // named "2".
            if (!next && ParseIndex(part, index)) next = at->Child(index);
        }
        if (!next) {
            error = "no object at " + std::string(whole) + " (nothing named or numbered \"" + std::string(part) + "\"" +
                    (at ? " under " + at->Path() : std::string(" at the root")) + ")";
            return nullptr;
        }
        at = next;
        start = end;
    }
    // Reached with null when the path holds nothing but slashes and the walk began at the roots.
    if (!at) error = "empty object path";
    return at;
}

}  // namespace

Component* FindLiveComponent(Scene& scene, std::string_view typeName) {
    // The first inactive match, returned only if the whole scene has no active one.
    Component* inactive = nullptr;
    for (auto& o : scene.Objects()) {
        if (!o->Alive()) continue;
        if (auto* c = o->GetByTypeName(typeName)) {
            if (c->ActiveAndEnabled()) return c;
            if (!inactive) inactive = c;
        }
    }
    return inactive;
}

SceneObject* ResolveObjectPath(Scene& scene, std::string_view path, std::string& error) {
    if (path.empty()) {
        error = "empty object path";
        return nullptr;
    }
    if (path.front() == '/') {
        // Prefer a whole-name walk (names may look like numbers), then the child-index reading.
        if (auto* found = scene.FindByPath(path)) return found;
        return Descend(scene, nullptr, path, path, error);
    }
    std::size_t dot = path.find('.');
    if (dot == std::string_view::npos) {
        error = "\"" + std::string(path) + "\" is not an object path (use /Root/Child or Type.Field)";
        return nullptr;
    }
    std::string_view typeName = path.substr(0, dot);
    // In "GameManager.FPS_Positons[3]/0" the field name stops at '[', which leaves "[3]/0" as the
    // rest; once the index is read, "/0" is left for Descend.
    std::size_t fieldEnd = path.find_first_of("[/", dot + 1);
    if (fieldEnd == std::string_view::npos) fieldEnd = path.size();
    std::string_view fieldName = path.substr(dot + 1, fieldEnd - dot - 1);
    std::string_view rest = path.substr(fieldEnd);

    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) {
        error = "unknown component type " + std::string(typeName);
        return nullptr;
    }
    const FieldInfo* field = type->Field(fieldName);
    if (!field) {
        error = type->name + " has no field " + std::string(fieldName);
        return nullptr;
    }
    // Only reference fields have a `targets` function; numbers and text lead to no object.
    if (!field->targets) {
        error = type->name + "." + field->name + " is not a reference";
        return nullptr;
    }
    Component* owner = FindLiveComponent(scene, typeName);
    // A static field can be read without an instance, so `owner` may be null from here on.
    if (!owner && !field->isStatic) {
        error = "no live " + type->name + " in the scene";
        return nullptr;
    }
    auto targets = field->targets(owner);
    std::size_t index = 0;
    if (!rest.empty() && rest.front() == '[') {
        std::size_t close = rest.find(']');
        if (close == std::string_view::npos || !ParseIndex(rest.substr(1, close - 1), index)) {
            error = "bad index in " + std::string(path);
            return nullptr;
        }
        rest = rest.substr(close + 1);
        if (index >= targets.size()) {
            error = type->name + "." + field->name + " has " + std::to_string(targets.size()) + " entries, no [" +
                    std::to_string(index) + "]";
            return nullptr;
        }
    }
    // Without an index the first entry is taken, so a bare array field means its element 0. An
    // empty list and an empty reference are both reported as none.
    SceneObject* at = targets.empty() ? nullptr : targets[index];
    if (!at) {
        error = std::string(path.substr(0, fieldEnd)) + " is none";
        return nullptr;
    }
    if (rest.empty()) return at;
    return Descend(scene, at, rest, path, error);
}

Component* ResolveComponent(Scene& scene, std::string_view target, std::string& error) {
    // The last colon splits, so an object's own name may contain one: "/City/A:B:Door" is the
    // object "/City/A:B" and the type "Door".
    std::size_t colon = target.rfind(':');
    if (colon == std::string_view::npos) {
        if (!TypeRegistry::Find(target)) {
            error = "unknown component type " + std::string(target);
            return nullptr;
        }
        // The instance found may be inactive; callers that need a running one must check.
        Component* c = FindLiveComponent(scene, target);
        if (!c) error = "no live " + std::string(target) + " in the scene";
        return c;
    }
    SceneObject* object = ResolveObjectPath(scene, target.substr(0, colon), error);
    if (!object) return nullptr;
    std::string_view typeName = target.substr(colon + 1);
    Component* c = object->GetByTypeName(typeName);
    if (!c) error = object->Path() + " has no " + std::string(typeName);
    return c;
}

}  // namespace carlot
