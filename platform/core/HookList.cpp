#include "platform/core/HookList.h"

#include <algorithm>

namespace carlot {

std::vector<HookList::Entry>::iterator HookList::Find(Key key) {
    return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                            [](const Entry& entry, const Key& wanted) { return entry.key < wanted; });
}

void HookList::Insert(Component& component, Key key) {
    auto at = Find(key);
    if (at != m_entries.end() && at->key == key) {
        // Its own gap, left when it went out earlier in a walk still under way: it takes its place again.
        at->component = &component;
        return;
    }
    const auto position = static_cast<std::size_t>(at - m_entries.begin());
    m_entries.insert(at, Entry{key, &component});
    // A walk past this position keeps pointing at the component it is calling.
    for (auto& cursor : m_cursors)
        if (position <= cursor) ++cursor;
}

void HookList::Remove(Component& component, Key key) {
    auto at = Find(key);
    if (at == m_entries.end() || at->key != key || at->component != &component) return;
    if (m_cursors.empty()) {
        m_entries.erase(at);
    } else {
        at->component = nullptr;
        m_hasGaps = true;
    }
}

std::size_t HookList::Size() const {
    return static_cast<std::size_t>(
        std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& entry) { return entry.component; }));
}

void HookList::Compact() {
    std::erase_if(m_entries, [](const Entry& entry) { return !entry.component; });
    m_hasGaps = false;
}

}  // namespace carlot
