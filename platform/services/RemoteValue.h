#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carlot {

// One value of the remote configuration, with the type it was served as. A query of another type is a type
// mismatch and reads as the query's default, as the protocol's own clients read it: a served "yes" or 1 is no
// boolean, and a served "2" no number. Any value reads as text: a string as served, any other as its JSON text (an
// object as the device profile is). A value the service does not hold reads as false, as no number and as empty
// text.
struct RemoteValue {
    enum class Source { Static, Remote };                       ///< Static: the service holds no value for the key
    enum class Type { None, Boolean, Number, String, Object };  ///< Object: a list too

    std::string Text;  ///< a string as served; any other value as its JSON text
    Source From = Source::Static;
    Type Kind = Type::None;

    bool BooleanValue() const { return Kind == Type::Boolean && Text == "true"; }  ///< false for any other type
    std::optional<double> NumberValue() const;                                     ///< none for any other type
    const std::string& StringValue() const { return Text; }

    static const char* TypeName(Type type);  ///< "a boolean", "a string"...
};

}  // namespace carlot
