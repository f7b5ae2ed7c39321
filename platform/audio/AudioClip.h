#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace carlot {

// A sound by name and length. The headless game only needs to know what plays and for how long; the desktop makes
// the sound heard from the name.
struct AudioClip {
    std::string Name;  ///< empty: no clip
    float Length = 0;  ///< seconds

    bool Empty() const { return Name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(AudioClip, Name, Length)

}  // namespace carlot
