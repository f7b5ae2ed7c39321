/*
 * Looks up component types, fields and operations by name, and calls operations from text. The
 * registry stores functions rather than tables, and each lookup calls them to reach the TypeInfo.
 * Searches are linear and exact, and return null when nothing matches.
 */
#include "platform/core/Reflection.h"

#include <algorithm>
#include <map>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

namespace carlot {

namespace {
// A local static is built on first use, so Add works however early it is called.
std::vector<const TypeInfo& (*)()>& Registered() {
    static std::vector<const TypeInfo& (*)()> types;
    return types;
}
}  // namespace

const FieldInfo* TypeInfo::Field(std::string_view fieldName) const {
    for (auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::Operation(std::string_view operationName) const {
    for (auto& o : operations)
        if (o.name == operationName) return &o;
    return nullptr;
}

bool TypeRegistry::Add(const TypeInfo& (*type)()) {
    auto& types = Registered();
    // Compares functions, not names: two types sharing a name both stay, and Find returns the one
    // added first.
    if (std::find(types.begin(), types.end(), type) != types.end()) return false;
    types.push_back(type);
    return true;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    for (auto* type : Registered())
        if (type().name == name) return &type();
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> all;
    for (auto* type : Registered()) all.push_back(&type());
    // Sorted so that listings do not depend on registration order.
    std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return all;
}

std::string CallOperation(Component& component, std::string_view operation, std::string_view argument) {
    const OperationInfo* op = component.Type().Operation(operation);
    if (!op) return component.Type().name + " has no operation " + std::string(operation);
    // A stray argument is refused rather than dropped; a missing one is left to the operation's
    // own parsing.
    if (!op->takesArgument && !argument.empty()) return component.Type().name + "." + op->name + " takes no argument";
    return op->call(&component, argument, component.GetScene());
}

}  // namespace carlot
