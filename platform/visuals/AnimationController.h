#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace carlot {

// The animation state of a character, driven by named parameters (the mechanic works while "Repair" is true). The
// renderer picks the pose from the parameters; game code only sets and reads them.
class AnimationController : public Component {
    CARLOT_COMPONENT(AnimationController)
public:
    std::string Controller;  ///< which set of animations the renderer plays, such as "Mechanic"

    void SetBool(std::string_view name, bool value);
    // False for a parameter never set.
    bool GetBool(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& Bools() const { return m_bools; }

private:
    std::map<std::string, bool, std::less<>> m_bools;
};

}  // namespace carlot
