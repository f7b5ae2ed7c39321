#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

class Engine;

// Things the player must know about the run itself rather than the game (progress that cannot be saved, and why),
// each shown until the player closes it or it no longer holds. A service of the run (engine.Service<Notices>()):
// the window draws them at the top of the screen, the headless game writes them to standard error. Made for an
// engine, it also tells what the preferences store has to say about saving.
class Notices {
public:
    struct Notice {
        std::uint64_t Id = 0;  ///< 1, 2... in the order posted; never reused
        std::string Text;
    };

    Notices() = default;
    explicit Notices(Engine& engine);
    ~Notices();
    Notices(const Notices&) = delete;
    Notices& operator=(const Notices&) = delete;

    // Shows `text` until it is dismissed; a text already shown is not shown twice (its id is returned).
    std::uint64_t Post(std::string_view text);
    // The player closed it, or what it said no longer holds. An id no longer shown is ignored.
    void Dismiss(std::uint64_t id);

    const std::vector<Notice>& Shown() const { return m_shown; }  ///< oldest first
    // Those shown now that were posted after the notice `id` (0: all of them), for a reader that shows each once.
    std::vector<Notice> PostedAfter(std::uint64_t id) const;
    std::uint64_t LastId() const { return m_nextId - 1; }  ///< 0 before the first

private:
    Engine* m_engine = nullptr;
    std::vector<Notice> m_shown;
    std::uint64_t m_nextId = 1;
};

}  // namespace carlot
