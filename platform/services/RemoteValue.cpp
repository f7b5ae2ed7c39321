#include "platform/services/RemoteValue.h"

#include <charconv>

namespace carlot {

std::optional<double> RemoteValue::NumberValue() const {
    if (Kind != Type::Number) return std::nullopt;
    double number = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), number);
    if (error != std::errc() || end != Text.data() + Text.size()) return std::nullopt;
    return number;
}

const char* RemoteValue::TypeName(Type type) {
    switch (type) {
        case Type::None:
            return "nothing";
        case Type::Boolean:
            return "a boolean";
        case Type::Number:
            return "a number";
        case Type::String:
            return "a string";
        case Type::Object:
            return "an object";
    }
    return "nothing";
}

}  // namespace carlot
