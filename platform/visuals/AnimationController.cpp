/*
 * Keeps named true/false parameters in a map that SetBool fills and GetBool reads.
 */
#include "platform/visuals/AnimationController.h"

namespace carlot {

CARLOT_REFLECT(AnimationController, FIELD(Controller));

void AnimationController::SetBool(std::string_view name, bool value) {
    auto it = m_bools.find(name);
    // A std::string is built just for a new name; the map's std::less<> lets find take the
    // string_view directly.
    if (it == m_bools.end())
        m_bools.emplace(std::string(name), value);
    else
        it->second = value;
}

bool AnimationController::GetBool(std::string_view name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

}  // namespace carlot
