#include "platform/core/ContactVolumes.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace carlot {

std::vector<ContactVolumes::Touching>::iterator ContactVolumes::Find(SceneObject& other) {
    const std::weak_ptr<SceneObject> wanted = other.weak_from_this();
    return std::find_if(m_touching.begin(), m_touching.end(), [&](const Touching& t) {
        return !t.other.owner_before(wanted) && !wanted.owner_before(t.other);
    });
}

bool ContactVolumes::Begins(SceneObject& other) {
    auto it = Find(other);
    if (it != m_touching.end()) {
        ++it->volumes;
        return false;
    }
    m_touching.push_back({other.weak_from_this(), 1});
    return true;
}

bool ContactVolumes::Ends(SceneObject& other) {
    auto it = Find(other);
    if (it == m_touching.end()) return true;
    if (--it->volumes > 0) return false;
    m_touching.erase(it);
    return true;
}

bool ContactVolumes::AnyTagged(std::string_view tag) const {
    for (const Touching& t : m_touching) {
        auto other = t.other.lock();
        if (other && other->Alive() && other->Tag == tag) return true;
    }
    return false;
}

}  // namespace carlot
