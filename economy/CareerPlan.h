#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

namespace carlot {

// The ranks of the player's career and the goals that lead from one to the next, as content: read from
// assets/career.json, so a goal is an edit of data. A file that cannot be read, or holds no usable rank, gives one
// clear log line and an empty plan (no career is kept). A faulty goal is left out with one line per fault naming
// the file, the member and what is wrong ("Career career.json: ranks[1].goals[2].kind: \"wins\" is no goal kind
// ...; the goal is left out"); every other goal and rank is kept.
//
//     {"ranks": [{"name": "Kerbside Trader", "slots": 12, "goals": [
//         {"id": "FirstSale", "kind": "sales", "count": 1, "text": "Sell your first car"}, ...]}, ...]}
class CareerPlan {
public:
    // What a goal measures. Counted kinds add one per matching event; the others look at the business as it is.
    enum class Kind {
        Sales,
        BoughtAt,
        AuctionWins,
        Margins,
        Serviced,
        RacesWon,
        OwnAtOnce,
        NetWorth,
        RacersBeaten,
        Collection
    };
    struct Goal {
        std::string id;  ///< letters, digits and "_": it names the goal's keys in the store
        Kind kind = Kind::Sales;
        std::string text;   ///< what the HUD shows as the next goal
        int count = 1;      ///< how many, for every kind but netWorth
        float ratio = 1;    ///< margins: a sale counts when the offer is above ratio × the price paid
        float amount = 0;   ///< netWorth: cash plus the owned cars at their listing, at least this
        std::string where;  ///< boughtAt: the location's name; serviced: "wash", "repair" or "paint"
    };
    struct Rank {
        std::string name;
        int slots = 12;  ///< parking slots of the office's lot from this rank on
        std::vector<Goal> goals;
    };

    static CareerPlan LoadFile(const std::filesystem::path& file, Log& log);
    static CareerPlan Parse(std::string_view text, std::string_view source, Log& log);

    const std::vector<Rank>& Ranks() const { return m_ranks; }
    bool Empty() const { return m_ranks.empty(); }
    static bool Counted(Kind kind);  ///< whether events count up to the goal, rather than the state reaching it
    static std::string_view KindName(Kind kind);

private:
    std::vector<Rank> m_ranks;
};

}  // namespace carlot
