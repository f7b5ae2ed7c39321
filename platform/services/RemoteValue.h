#pragma once

#include <string>
#include <string_view>

namespace carlot {

// One value of the remote configuration, read as a flag or as text. A value the service does not hold reads as
// false and as empty text.
struct RemoteValue {
    enum class Source { Static, Remote };  ///< Static: the service holds no value for the key

    std::string Text;
    Source From = Source::Static;

    bool BooleanValue() const;  ///< "true", "1", "yes", "on", "t", "y" in any case; anything else is false
    const std::string& StringValue() const { return Text; }
};

}  // namespace carlot
