#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace carlot {

// One of the banners' notifications: the callbacks other code registered, called in the order they came. Raised on
// the main thread only; a raise goes on with the list as it was when it began.
class BannerNotice {
public:
    using Callback = std::function<void()>;
    using Token = std::uint64_t;

    Token Add(Callback callback) {
        m_entries.push_back({++m_last, std::move(callback)});
        return m_last;
    }
    void Remove(Token token) {
        std::erase_if(m_entries, [&](const Entry& e) { return e.token == token; });
    }
    void Clear() { m_entries.clear(); }
    bool HasSubscribers() const { return !m_entries.empty(); }
    // Nothing happens without subscribers.
    void Raise() const {
        const std::vector<Entry> entries = m_entries;
        for (const Entry& entry : entries)
            if (entry.callback) entry.callback();
    }

private:
    struct Entry {
        Token token;
        Callback callback;
    };
    std::vector<Entry> m_entries;
    Token m_last = 0;
};

}  // namespace carlot
