#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace carlot {

class Component;

// The components of a scene that have one per-frame hook to run (the frame hook, or the physics-step hook), in scene
// order: by object, then by place on the object. The scene keeps it up to date as components start, are switched
// on or off and go, so that a frame walks only what has work instead of every object.
//
// While a walk is under way, a component that joins behind the walk's position is reached in that walk, one that
// joins before it waits for the next walk, and one that leaves is not called again. A hook may start another walk of
// the same list; each keeps its own position.
class HookList {
public:
    // Where a component stands in scene order: its object's place in the scene, then its own place on the object.
    struct Key {
        std::uint64_t object = 0;
        std::uint32_t index = 0;
        auto operator<=>(const Key&) const = default;
    };

    void Insert(Component& component, Key key);
    void Remove(Component& component, Key key);
    std::size_t Size() const;  ///< components in the list (a walk under way may still hold gaps of those gone)

    template <class F>
    void Walk(F&& visit) {
        const std::size_t depth = m_cursors.size();
        m_cursors.push_back(0);
        // The position is read back from m_cursors after each call: the list may grow or shrink meanwhile.
        for (; m_cursors[depth] < m_entries.size(); ++m_cursors[depth])
            if (Component* component = m_entries[m_cursors[depth]].component) visit(*component);
        m_cursors.pop_back();
        if (m_cursors.empty() && m_hasGaps) Compact();
    }

private:
    struct Entry {
        Key key;
        Component* component;  ///< none: it left during a walk; the gap goes when the walks end
    };

    std::vector<Entry>::iterator Find(Key key);
    void Compact();

    std::vector<Entry> m_entries;
    std::vector<std::size_t> m_cursors;  ///< the position of each walk under way, outermost first
    bool m_hasGaps = false;
};

}  // namespace carlot
