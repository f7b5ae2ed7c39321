#pragma once

#include <string>

#include "platform/store/Json.h"

namespace carlot {

// A sound by name and length. The headless game only needs to know what plays and for how long; the desktop makes
// the sound heard from the name.
struct AudioClip {
    std::string Name;  ///< empty: no clip
    float Length = 0;  ///< seconds

    bool Empty() const { return Name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

// A clip on the console: {"Length":60.0,"Name":"menu-theme"}, in the member order it has always been shown in. A
// member left out keeps its default.
inline void WriteJson(JsonWriter& out, const AudioClip& clip) {
    out.BeginObject().Key("Length").Float(clip.Length).Key("Name").Text(clip.Name).EndObject();
}
inline void ReadJson(const JsonValue& in, AudioClip& clip) {
    const AudioClip defaults;
    clip.Name = in["Name"].Text(defaults.Name);
    clip.Length = in["Length"].Float(defaults.Length);
}

}  // namespace carlot
