#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carlot {

class PreferencesStore;

// The player's books: one entry for every change of cash, kept in the store beside the balance and written in the
// same commit as the change, so that the balance is always the sum of the entries. Each entry is one text key
// ("Books.0", "Books.1", ...) and "Books.Count" says how many there are; the keys the game already wrote stay as
// they are.
class Books {
public:
    enum class Kind {
        Opening,     ///< the balance the books start from: a new game's, or an older save's on its first load
        Adjustment,  ///< a balance changed outside play: the test currency, the console
        Purchase,
        AuctionPurchase,
        Sale,
        AuctionFee,
        BusFare,
        Wash,
        Repair,
        RaceWon,
        RaceLost,
        VideoReward,
        Loan,
        Repayment,
    };
    struct Entry {
        Kind kind = Kind::Adjustment;
        double amount = 0;  ///< the change the wallet actually made: a fare that stopped at 0 is what it took
        double time = 0;    ///< seconds of game time
        std::string car;    ///< the car bought, sold or serviced; empty when none
    };

    static constexpr std::string_view kCountKey = "Books.Count";
    static std::string_view KindName(Kind kind);  ///< "opening", "purchase", ... as the entries keep them
    static std::optional<Kind> KindNamed(std::string_view name);

    // Appends an entry without flushing: the change of cash it explains flushes both.
    static void Add(PreferencesStore& store, const Entry& entry);
    static std::vector<Entry> Entries(const PreferencesStore& store);  ///< oldest first; unreadable ones left out
    static double Sum(const PreferencesStore& store);
    static bool Started(const PreferencesStore& store);  ///< whether any entry has been written
    // Whether the books explain a balance: within one unit of the stored float's precision at its size.
    static bool Agrees(double sum, float balance);
};

}  // namespace carlot
