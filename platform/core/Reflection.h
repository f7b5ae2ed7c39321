#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ValueText.h"

namespace carlot {

class SceneObject;

// Where copying a template moves a reference: to the copy of the object it pointed at, when that object was copied.
using RemapObject = std::function<SceneObject*(SceneObject*)>;

// The values a number field may take, both ends included, where the game has such a bound (a row of the chat dialog).
struct FieldRange {
    double lowest;
    double highest;
};

struct FieldInfo {
    std::string name;
    bool isStatic = false;
    std::optional<FieldRange> range;  ///< declared bounds: setting it from text refuses a value outside them
    std::function<std::string(const Component*)> print;
    std::function<std::string(Component*, std::string_view, Scene&)> parse;  ///< "" or what was wrong
    // Reference fields: the objects referred to (one, or every element of an array); empty function otherwise.
    std::function<std::vector<SceneObject*>(const Component*)> targets;
    std::function<void(Component*, const RemapObject&)> remap;
    // Wiring a scene by name (non-static reference fields): points the field at `objects`, each taken as what the
    // field refers to, the object itself or its component of that type (an empty reference when it has none). A
    // single reference takes the first object, or none; a list takes them all, in order, replacing what it held.
    std::function<void(Component*, const std::vector<SceneObject*>&)> assign;
    bool isList = false;
    std::function<std::string()> targetType;  ///< "SceneObject" or the component type's name
};

struct OperationInfo {
    std::string name;
    bool isStatic = false;
    bool takesArgument = false;
    std::function<std::string(Component*, std::string_view, Scene&)> call;  ///< "" or what was wrong
};

struct Member {
    enum class Kind { Field, Operation } kind;
    FieldInfo field;
    OperationInfo operation;
};

// A component type's table of public fields and operations by their declared names. The console, button wiring,
// delayed calls by name and copying of templates all read it.
struct TypeInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<std::shared_ptr<Component>()> create;                 ///< a fresh component of the type
    std::function<std::shared_ptr<Component>(const Component&)> clone;  ///< a copy, for templates

    const FieldInfo* Field(std::string_view fieldName) const;
    const OperationInfo* Operation(std::string_view operationName) const;

    template <class T>
    static TypeInfo Make(std::string name, std::vector<Member> members) {
        TypeInfo info;
        info.name = std::move(name);
        for (auto& m : members) {
            if (m.kind == Member::Kind::Field)
                info.fields.push_back(std::move(m.field));
            else
                info.operations.push_back(std::move(m.operation));
        }
        if constexpr (std::is_default_constructible_v<T>) info.create = [] { return std::make_shared<T>(); };
        if constexpr (std::is_copy_constructible_v<T>)
            info.clone = [](const Component& c) { return std::make_shared<T>(static_cast<const T&>(c)); };
        return info;
    }
};

// Every reflected component type, by name. Each folder of the game registers its types explicitly, once, through
// its own Register...Types() function; the entry point calls them all before any scene is built.
class TypeRegistry {
public:
    static bool Add(const TypeInfo& (*type)());  ///< a type added twice is kept once
    template <class T>
    static void Register() {
        Add(&T::StaticType);
    }
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

// Calls an operation by name with its argument in text form. Returns "" or what was wrong.
std::string CallOperation(Component& component, std::string_view operation, std::string_view argument = {});

namespace reflection {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

template <class V>
std::vector<SceneObject*> TargetsOf(const V& value) {
    std::vector<SceneObject*> out;
    if constexpr (IsRef<V>::value) {
        out.push_back(ObjectOf(value));
    } else if constexpr (IsVector<V>::value) {
        for (auto& element : value)
            if constexpr (IsRef<std::decay_t<decltype(element)>>::value) out.push_back(ObjectOf(element));
    }
    return out;
}

template <class R>
void RemapRef(R& ref, const RemapObject& remap) {
    using Target = typename RefTarget<R>::type;
    SceneObject* from = ObjectOf(ref);
    if (!from) return;
    SceneObject* to = remap(from);
    if (!to || to == from) return;
    if constexpr (std::is_same_v<Target, SceneObject>) {
        ref = to->SelfRef();
    } else {
        ref = to->template GetRef<Target>();
    }
}

template <class V>
void RemapValue(V& value, const RemapObject& remap) {
    if constexpr (IsRef<V>::value) {
        RemapRef(value, remap);
    } else if constexpr (IsVector<V>::value) {
        for (auto& element : value)
            if constexpr (IsRef<std::decay_t<decltype(element)>>::value) RemapRef(element, remap);
    }
}

template <class R>
void AssignRef(R& ref, SceneObject* object) {
    using Target = typename RefTarget<R>::type;
    if (!object) {
        ref = R();
    } else if constexpr (std::is_same_v<Target, SceneObject>) {
        ref = object->SelfRef();
    } else {
        ref = object->template GetRef<Target>();
    }
}

template <class V>
void AssignValue(V& value, const std::vector<SceneObject*>& objects) {
    if constexpr (IsRef<V>::value) {
        AssignRef(value, objects.empty() ? nullptr : objects.front());
    } else if constexpr (IsVector<V>::value) {
        value.clear();
        value.reserve(objects.size());
        for (SceneObject* object : objects) AssignRef(value.emplace_back(), object);
    }
}

// Asked only when a message needs it: a type's table may refer to the type itself (its Instance).
template <class T>
std::string TargetTypeName() {
    if constexpr (std::is_same_v<T, SceneObject>)
        return "SceneObject";
    else if constexpr (requires { T::StaticType(); })
        return T::StaticType().name;
    else
        return "Component";
}

template <class V>
constexpr bool HoldsRefs() {
    if constexpr (IsRef<V>::value)
        return true;
    else if constexpr (IsVector<V>::value)
        return IsRef<typename V::value_type>::value;
    else
        return false;
}

template <class V>
FieldInfo MakeFieldFromAccess(std::string name, bool isStatic, std::function<V*(Component*)> access,
                              std::optional<FieldRange> range = std::nullopt) {
    FieldInfo f;
    f.name = std::move(name);
    f.isStatic = isStatic;
    f.range = range;
    // Constants (static const fields such as a store key) print as their value and are never set from text.
    f.print = [access](const Component* c) {
        return ValueText<std::remove_const_t<V>>::Print(*access(const_cast<Component*>(c)));
    };
    if constexpr (ValueText<V>::Parsable && !std::is_const_v<V>) {
        f.parse = [access, range](Component* c, std::string_view text, Scene& scene) {
            V parsed{};
            std::string error = ValueText<V>::Parse(text, parsed, scene);
            if (error.empty()) {
                if constexpr (std::is_arithmetic_v<V>) {
                    if (range && !(parsed >= range->lowest && parsed <= range->highest))
                        return "expected a value from " + ValueText<V>::Print(static_cast<V>(range->lowest)) + " to " +
                               ValueText<V>::Print(static_cast<V>(range->highest)) + ", got " +
                               ValueText<V>::Print(parsed) + ": it stays " + ValueText<V>::Print(*access(c));
                } else {
                    (void)range;  // only a number has a range
                }
                *access(c) = std::move(parsed);
            }
            return error;
        };
    }
    if constexpr (HoldsRefs<V>()) {
        f.targets = [access](const Component* c) { return TargetsOf(*access(const_cast<Component*>(c))); };
        if (!isStatic) f.remap = [access](Component* c, const RemapObject& r) { RemapValue(*access(c), r); };
        if (!isStatic)
            f.assign = [access](Component* c, const std::vector<SceneObject*>& objects) {
                AssignValue(*access(c), objects);
            };
        f.isList = IsVector<V>::value;
        if constexpr (IsRef<V>::value)
            f.targetType = [] { return TargetTypeName<typename RefTarget<V>::type>(); };
        else
            f.targetType = [] { return TargetTypeName<typename RefTarget<typename V::value_type>::type>(); };
    }
    return f;
}

template <class C, class V, class B>
Member MakeField(std::string name, V B::*member, std::optional<FieldRange> range = std::nullopt) {
    static_assert(std::is_base_of_v<B, C>);
    Member m{Member::Kind::Field, {}, {}};
    m.field = MakeFieldFromAccess<V>(
        std::move(name), false, [member](Component* c) { return &(static_cast<C*>(c)->*member); }, range);
    return m;
}

template <class C, class V>
Member MakeField(std::string name, V* staticField, std::optional<FieldRange> range = std::nullopt) {
    Member m{Member::Kind::Field, {}, {}};
    m.field = MakeFieldFromAccess<V>(
        std::move(name), true, [staticField](Component*) { return staticField; }, range);
    return m;
}

template <class V>
struct FieldValue;
template <class V, class B>
struct FieldValue<V B::*> {
    using type = V;
};
template <class V>
struct FieldValue<V*> {
    using type = V;
};

template <class C, class Field>
Member MakeRangedField(std::string name, Field field, FieldRange range) {
    static_assert(std::is_arithmetic_v<typename FieldValue<Field>::type>, "only a number field can have a range");
    return MakeField<C>(std::move(name), field, range);
}

template <class Arg, class Invoke>
std::string CallWithText(std::string_view text, Scene& scene, Invoke&& invoke) {
    using V = std::decay_t<Arg>;
    if constexpr (std::is_same_v<V, std::string_view>) {
        invoke(text);
        return {};
    } else {
        V value{};
        std::string error = ValueText<V>::Parse(text, value, scene);
        if (!error.empty()) return error;
        invoke(value);
        return {};
    }
}

template <class C, class B, class R>
Member MakeOperation(std::string name, R (B::*op)()) {
    Member m{Member::Kind::Operation, {}, {}};
    m.operation.name = std::move(name);
    m.operation.call = [op](Component* c, std::string_view, Scene&) {
        (static_cast<C*>(c)->*op)();
        return std::string();
    };
    return m;
}

template <class C, class B, class R, class Arg>
Member MakeOperation(std::string name, R (B::*op)(Arg)) {
    Member m{Member::Kind::Operation, {}, {}};
    m.operation.name = std::move(name);
    m.operation.takesArgument = true;
    m.operation.call = [op](Component* c, std::string_view text, Scene& scene) {
        return CallWithText<Arg>(text, scene, [&](auto&& value) { (static_cast<C*>(c)->*op)(value); });
    };
    return m;
}

template <class C, class R>
Member MakeOperation(std::string name, R (*op)()) {
    Member m{Member::Kind::Operation, {}, {}};
    m.operation.name = std::move(name);
    m.operation.isStatic = true;
    m.operation.call = [op](Component*, std::string_view, Scene&) {
        op();
        return std::string();
    };
    return m;
}

template <class C, class R, class Arg>
Member MakeOperation(std::string name, R (*op)(Arg)) {
    Member m{Member::Kind::Operation, {}, {}};
    m.operation.name = std::move(name);
    m.operation.isStatic = true;
    m.operation.takesArgument = true;
    m.operation.call = [op](Component*, std::string_view text, Scene& scene) {
        return CallWithText<Arg>(text, scene, [&](auto&& value) { op(value); });
    };
    return m;
}

}  // namespace reflection
}  // namespace carlot

// In the class body of every component.
#define CARLOT_COMPONENT(Class)                       \
public:                                               \
    static const ::carlot::TypeInfo& StaticType();    \
    const ::carlot::TypeInfo& Type() const override { \
        return StaticType();                          \
    }

// In the component's .cpp: its public fields and operations, by name. The type is found by name once its folder's
// registration function has added it (TypeRegistry::Register<PlayerWallet>()).
//     CARLOT_REFLECT(PlayerWallet, FIELD(Balance), OP(AddMoney));
#define CARLOT_REFLECT_AS(Class, Name, ...)                                                          \
    const ::carlot::TypeInfo& Class::StaticType() {                                                  \
        static const ::carlot::TypeInfo info = [] {                                                  \
            using Self = Class;                                                                      \
            return ::carlot::TypeInfo::Make<Self>(Name, std::vector<::carlot::Member>{__VA_ARGS__}); \
        }();                                                                                         \
        return info;                                                                                 \
    }
#define CARLOT_REFLECT(Class, ...) CARLOT_REFLECT_AS(Class, #Class, __VA_ARGS__)
#define FIELD(name) ::carlot::reflection::MakeField<Self>(#name, &Self::name)
// A number field the game bounds: the console refuses to set it outside lowest to highest.
#define FIELD_RANGE(name, lowest, highest) \
    ::carlot::reflection::MakeRangedField<Self>(#name, &Self::name, ::carlot::FieldRange{lowest, highest})
#define OP(name) ::carlot::reflection::MakeOperation<Self>(#name, &Self::name)
