#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace carlot {

// One listener event of the ad layer: the callbacks any component subscribed, called in subscription order. Adding
// and removing may come from any thread: the list is never changed in place, a new one replaces it by
// compare-and-swap, so a raise that is under way goes on with the list it read.
template <class... Args>
class AdEvent {
public:
    using Callback = std::function<void(Args...)>;
    using Token = std::uint64_t;

    // The token removes this subscription again; it is never 0.
    Token Add(Callback callback) {
        const Token token = s_next.fetch_add(1) + 1;
        Replace([&](std::vector<Entry>& list) { list.push_back({token, callback}); });
        return token;
    }
    void Remove(Token token) {
        if (!token) return;
        Replace(
            [&](std::vector<Entry>& list) { std::erase_if(list, [&](const Entry& e) { return e.token == token; }); });
    }
    void Clear() { m_list.store(nullptr); }

    bool HasSubscribers() const {
        auto list = m_list.load();
        return list && !list->empty();
    }
    std::size_t Count() const {
        auto list = m_list.load();
        return list ? list->size() : 0;
    }
    // Nothing happens without subscribers.
    void Raise(Args... args) const {
        auto list = m_list.load();
        if (!list) return;
        for (const Entry& entry : *list)
            if (entry.callback) entry.callback(args...);
    }

private:
    struct Entry {
        Token token;
        Callback callback;
    };
    template <class Change>
    void Replace(Change&& change) {
        auto current = m_list.load();
        for (;;) {
            auto next =
                current ? std::make_shared<std::vector<Entry>>(*current) : std::make_shared<std::vector<Entry>>();
            change(*next);
            std::shared_ptr<const std::vector<Entry>> replacement = std::move(next);
            if (m_list.compare_exchange_weak(current, replacement)) return;
        }
    }

    std::atomic<std::shared_ptr<const std::vector<Entry>>> m_list;
    static inline std::atomic<Token> s_next{0};
};

}  // namespace carlot
