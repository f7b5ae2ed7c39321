#include "economy/CareerPlan.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "platform/store/Json.h"

namespace carlot {

namespace {

constexpr std::array<std::pair<CareerPlan::Kind, std::string_view>, 10> kKinds = {{
    {CareerPlan::Kind::Sales, "sales"},
    {CareerPlan::Kind::BoughtAt, "boughtAt"},
    {CareerPlan::Kind::AuctionWins, "auctionWins"},
    {CareerPlan::Kind::Margins, "margins"},
    {CareerPlan::Kind::Serviced, "serviced"},
    {CareerPlan::Kind::RacesWon, "racesWon"},
    {CareerPlan::Kind::OwnAtOnce, "ownAtOnce"},
    {CareerPlan::Kind::NetWorth, "netWorth"},
    {CareerPlan::Kind::RacersBeaten, "racersBeaten"},
    {CareerPlan::Kind::Collection, "collection"},
}};

constexpr std::array<std::string_view, 6> kLocations = {"Office",        "MarketPlace", "Auction",
                                                        "NeighbourHood", "JunkYard",    "RaceCourse"};
constexpr std::array<std::string_view, 3> kServices = {"wash", "repair", "paint"};

bool IsKeyName(std::string_view id) {
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

template <std::size_t N>
std::string Listed(const std::array<std::string_view, N>& names) {
    std::string text;
    for (auto name : names) text += (text.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return text;
}

// One goal; every fault is recorded on the document.
CareerPlan::Goal ReadGoal(const JsonValue& value) {
    CareerPlan::Goal goal;
    if (!value.Expect(JsonValue::Kind::Object)) return goal;
    JsonValue id = value["id"];
    goal.id = id.RequireText().value_or("");
    if (id.IsText() && !IsKeyName(goal.id)) id.Problem("\"" + goal.id + "\" is not made of letters, digits and _");
    goal.text = value["text"].RequireText().value_or("");
    JsonValue kind = value["kind"];
    std::string kindName = kind.RequireText().value_or("");
    auto known = std::find_if(kKinds.begin(), kKinds.end(), [&](const auto& k) { return k.second == kindName; });
    if (known != kKinds.end()) {
        goal.kind = known->first;
    } else if (kind.IsText()) {
        std::string names;
        for (const auto& k : kKinds) names += (names.empty() ? "\"" : ", \"") + std::string(k.second) + "\"";
        kind.Problem("\"" + kindName + "\" is no goal kind (" + names + ")");
    }
    JsonValue count = value["count"];
    goal.count = count.Int(1);
    if (goal.count < 1) count.Problem("expected a count of at least 1, got " + count.Dump());
    JsonValue ratio = value["ratio"];
    goal.ratio = ratio.Float(1);
    if (!(goal.ratio >= 1)) ratio.Problem("expected a ratio of at least 1, got " + ratio.Dump());
    JsonValue where = value["where"];
    if (goal.kind == CareerPlan::Kind::NetWorth) {
        JsonValue amount = value["amount"];
        std::optional<float> read = amount.RequireFloat();
        if (read && !(*read > 0)) amount.Problem("expected an amount above 0, got " + amount.Dump());
        goal.amount = read.value_or(0);
    } else if (goal.kind == CareerPlan::Kind::BoughtAt) {
        goal.where = where.RequireText().value_or("");
        if (where.IsText() && std::find(kLocations.begin(), kLocations.end(), goal.where) == kLocations.end())
            where.Problem("\"" + goal.where + "\" is no location (" + Listed(kLocations) + ")");
    } else if (goal.kind == CareerPlan::Kind::Serviced) {
        goal.where = where.RequireText().value_or("");
        if (where.IsText() && std::find(kServices.begin(), kServices.end(), goal.where) == kServices.end())
            where.Problem("\"" + goal.where + "\" is no service (" + Listed(kServices) + ")");
    }
    return goal;
}

}  // namespace

CareerPlan CareerPlan::LoadFile(const std::filesystem::path& file, Log& log) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.Warning("Career " + file.string() + " cannot be read: no career is kept");
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.filename().string(), log);
}

CareerPlan CareerPlan::Parse(std::string_view text, std::string_view source, Log& log) {
    const std::string where = "Career " + std::string(source);
    JsonDocument document = JsonDocument::Parse(text, std::string(source));
    if (!document.Ok()) {
        log.Error(where + " is " + document.Error() + ": no career is kept");
        return {};
    }
    JsonValue ranks = document.Root()["ranks"];
    if (!ranks.IsList() || ranks.Size() == 0) {
        log.Error(where + " has no \"ranks\" list: no career is kept");
        return {};
    }
    CareerPlan plan;
    // A goal's id names its keys in the store: two goals with one id would share their progress.
    std::set<std::string, std::less<>> ids;
    for (const JsonValue& rankValue : ranks.Elements()) {
        Rank rank;
        rank.name = rankValue["name"].RequireText().value_or("");
        JsonValue slots = rankValue["slots"];
        rank.slots = slots.Int(plan.m_ranks.empty() ? 12 : plan.m_ranks.back().slots);
        if (rank.slots < 1) slots.Problem("expected at least 1 slot, got " + slots.Dump());
        document.ReportNew([&](const std::string& fault) { log.Error("Career " + fault + "; the rank is kept"); });
        for (const JsonValue& goalValue : rankValue["goals"].Elements()) {
            const std::size_t before = document.Problems().size();
            Goal goal = ReadGoal(goalValue);
            if (document.Problems().size() == before && !ids.insert(goal.id).second)
                goalValue["id"].Problem("\"" + goal.id + "\" is already the id of another goal");
            const bool usable = document.Problems().size() == before;
            document.ReportNew(
                [&](const std::string& fault) { log.Error("Career " + fault + "; the goal is left out"); });
            if (usable) rank.goals.push_back(std::move(goal));
        }
        if (rank.goals.empty()) {
            rankValue.Problem("has no usable goal");
            document.ReportNew(
                [&](const std::string& fault) { log.Error("Career " + fault + "; the rank is left out"); });
            continue;
        }
        plan.m_ranks.push_back(std::move(rank));
    }
    if (plan.m_ranks.empty()) log.Error(where + " has no usable rank: no career is kept");
    return plan;
}

bool CareerPlan::Counted(Kind kind) {
    switch (kind) {
        case Kind::OwnAtOnce:
        case Kind::NetWorth:
        case Kind::RacersBeaten:
        case Kind::Collection:
            return false;
        default:
            return true;
    }
}

std::string_view CareerPlan::KindName(Kind kind) {
    for (const auto& k : kKinds)
        if (k.first == kind) return k.second;
    return "";
}

}  // namespace carlot
