/*
 * Keeps the notices on show in id order, and is registered with the engine's preferences store
 * while it lives.
 */
#include "platform/core/Notices.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

Notices::Notices(Engine& engine) : m_engine(&engine) {
    engine.Prefs().TellPlayerThrough(this);
}

Notices::~Notices() {
    // Takes back the pointer given in the constructor, so the engine must outlive this object.
    if (m_engine) m_engine->Prefs().TellPlayerThrough(nullptr);
}

std::uint64_t Notices::Post(std::string_view text) {
    // Only notices still shown are compared: a dismissed text posted again gets a new id.
    for (const Notice& notice : m_shown)
        if (notice.Text == text) return notice.Id;
    m_shown.push_back({m_nextId, std::string(text)});
    return m_nextId++;
}

void Notices::Dismiss(std::uint64_t id) {
    std::erase_if(m_shown, [id](const Notice& notice) { return notice.Id == id; });
}

std::vector<Notices::Notice> Notices::PostedAfter(std::uint64_t id) const {
    std::vector<Notice> notices;
    std::copy_if(m_shown.begin(), m_shown.end(), std::back_inserter(notices),
                 [id](const Notice& notice) { return notice.Id > id; });
    return notices;
}

}  // namespace carlot
