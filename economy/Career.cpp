#include "economy/Career.h"

#include <algorithm>

#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "frontend/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AmountText.h"
#include "platform/core/GameClock.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Singleton.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "world/GameManager.h"
#include "world/Locations.h"

namespace carlot {

Ref<Career> Career::Instance;

CARLOT_REFLECT(Career, FIELD(Instance), FIELD(RankText), FIELD(NextGoalText), FIELD(GoalNotice), FIELD(GoalNoticeText),
               FIELD(NoticeSeconds), FIELD(LotSlots), OP(Review), OP(HideGoalNotice));

namespace {

constexpr std::string_view kPlayTimeKey = "Career.PlayTime";
constexpr std::string_view kBeatenPrefix = "Career.Beaten.";
constexpr std::string_view kCollectionPrefix = "Collection.";
constexpr std::string_view kMarkedSuffix = ".Marked";

std::string GoalKey(const CareerPlan::Goal& goal) {
    return "Career." + goal.id;
}
std::string DoneKey(const CareerPlan::Goal& goal) {
    return "Career." + goal.id + ".Done";
}
std::string ModelKey(std::string_view carId, std::string_view field) {
    return std::string(kCollectionPrefix) + std::string(carId) + "." + std::string(field);
}

void AddTo(PreferencesStore& prefs, const std::string& key, int by = 1) {
    prefs.SetInt(key, prefs.GetInt(key) + by);
}

int CountKeys(const PreferencesStore& prefs, std::string_view prefix, std::string_view suffix) {
    int count = 0;
    for (const auto& key : prefs.Keys())
        if (key.size() > prefix.size() + suffix.size() && key.starts_with(prefix) && key.ends_with(suffix) &&
            prefs.GetInt(key) == 1)
            ++count;
    return count;
}

}  // namespace

void Career::OnCreated() {
    singleton::RegisterIfNone(Instance, *this);
    // The lot's slots must be opened before the inventory parks the owned cars in them on its first frame.
    if (GetScene().FirstFrameOrder(*this) == 0) GetScene().SetFirstFrameOrder(Type().name, -2);
}

void Career::OnFirstFrame() {
    m_playTimeBase = Prefs().GetFloat(kPlayTimeKey, 0.0f) - Clock().Time;
    OpenSlots();
    ShowOnHud();
}

// A car bought keeps what it cost and when, for its sale to judge.
void Career::CarBought(std::string_view carId, float pricePaid, bool atAuction) {
    if (Plan.Empty()) return;
    PreferencesStore& prefs = Prefs();
    PreferencesStore::Scope commit(prefs);
    AddTo(prefs, ModelKey(carId, "Bought"));
    prefs.SetFloat(ModelKey(carId, "Paid"), pricePaid);
    prefs.SetFloat(ModelKey(carId, "BoughtAt"), static_cast<float>(PlayTime()));
    if (atAuction) Count(CareerPlan::Kind::AuctionWins, "");
    if (const auto* place = Locations::Of(GameManager::location)) Count(CareerPlan::Kind::BoughtAt, place->name);
    Saved();
    Review();
}

// A car bought before the career was kept has no price paid: its sale counts, but no margin is judged.
void Career::CarSold(std::string_view carId, float offer) {
    if (Plan.Empty()) return;
    PreferencesStore& prefs = Prefs();
    PreferencesStore::Scope commit(prefs);
    AddTo(prefs, ModelKey(carId, "Sold"));
    Count(CareerPlan::Kind::Sales, "");
    const std::string paidKey = ModelKey(carId, "Paid");
    const std::string boughtAtKey = ModelKey(carId, "BoughtAt");
    if (prefs.KindOf(paidKey) == PreferencesStore::Kind::Float) {
        const float paid = prefs.GetFloat(paidKey);
        const float margin = offer - paid;
        const std::string bestKey = ModelKey(carId, "BestMargin");
        if (!prefs.HasKey(bestKey) || margin > prefs.GetFloat(bestKey)) prefs.SetFloat(bestKey, margin);
        if (margin > 0) prefs.SetInt(ModelKey(carId, "Marked"), 1);
        for (const auto& rank : Plan.Ranks())
            for (const auto& goal : rank.goals)
                if (goal.kind == CareerPlan::Kind::Margins && offer > goal.ratio * paid) AddTo(prefs, GoalKey(goal));
        const float held = static_cast<float>(PlayTime()) - prefs.GetFloat(boughtAtKey, 0.0f);
        const std::string fastestKey = ModelKey(carId, "FastestSale");
        if (prefs.KindOf(boughtAtKey) == PreferencesStore::Kind::Float && held >= 0 &&
            (!prefs.HasKey(fastestKey) || held < prefs.GetFloat(fastestKey)))
            prefs.SetFloat(fastestKey, held);
    }
    if (prefs.HasKey(paidKey)) prefs.DeleteKey(paidKey);
    if (prefs.HasKey(boughtAtKey)) prefs.DeleteKey(boughtAtKey);
    Saved();
    Review();
}

void Career::RaceWon(std::string_view racer, std::string_view carId) {
    if (Plan.Empty()) return;
    PreferencesStore& prefs = Prefs();
    PreferencesStore::Scope commit(prefs);
    if (!racer.empty()) prefs.SetInt(std::string(kBeatenPrefix) + std::string(racer), 1);
    if (!carId.empty()) AddTo(prefs, ModelKey(carId, "RacesWon"));
    Count(CareerPlan::Kind::RacesWon, "");
    Saved();
    Review();
}

void Career::CarServiced(std::string_view service, std::string_view) {
    if (Plan.Empty()) return;
    PreferencesStore::Scope commit(Prefs());
    Count(CareerPlan::Kind::Serviced, service);
    Saved();
    Review();
}

// Goals of the current rank that are met are reached, in the order the plan lists them; a rank whose goals are all
// reached opens the next one, which may be reached at once by what was counted before.
void Career::Review() {
    if (Plan.Empty()) return;
    PreferencesStore& prefs = Prefs();
    PreferencesStore::Scope commit(prefs);
    bool changed = false;
    while (!Complete()) {
        const CareerPlan::Rank& rank = Plan.Ranks()[static_cast<std::size_t>(Rank() - 1)];
        bool all = true;
        for (const auto& goal : rank.goals) {
            if (Reached(goal)) continue;
            const bool met =
                goal.kind == CareerPlan::Kind::NetWorth ? NetWorth() >= goal.amount : Progress(goal) >= goal.count;
            if (!met) {
                all = false;
                continue;
            }
            prefs.SetInt(DoneKey(goal), 1);
            changed = true;
            Announce("Goal reached: " + goal.text);
        }
        if (!all) break;
        prefs.SetInt(kRankKey, StoredRank(prefs) + 1);
        changed = true;
        if (Complete()) {
            Announce("Career complete: " + rank.name + " of the city");
        } else {
            const std::string& name = Plan.Ranks()[static_cast<std::size_t>(Rank() - 1)].name;
            Announce("Rank " + std::to_string(Rank()) + " reached: " + name);
        }
        OpenSlots();
    }
    if (changed) Saved();
    ShowOnHud();
}

int Career::Rank() const {
    return std::min(StoredRank(Prefs()), std::max(1, static_cast<int>(Plan.Ranks().size())));
}

bool Career::Complete() const {
    return !Plan.Empty() && StoredRank(Prefs()) > static_cast<int>(Plan.Ranks().size());
}

bool Career::Reached(const CareerPlan::Goal& goal) const {
    return Prefs().GetInt(DoneKey(goal)) == 1;
}

int Career::Progress(const CareerPlan::Goal& goal) const {
    switch (goal.kind) {
        case CareerPlan::Kind::OwnAtOnce: {
            CarInventory* inventory = CarInventory::Instance.Get();
            return inventory ? static_cast<int>(inventory->carList.size()) : 0;
        }
        case CareerPlan::Kind::NetWorth:
            return static_cast<int>(std::min(NetWorth(), 2.0e9f));
        case CareerPlan::Kind::RacersBeaten:
            return RacersBeaten();
        case CareerPlan::Kind::Collection:
            return Marked();
        default:
            return Prefs().GetInt(GoalKey(goal));
    }
}

const CareerPlan::Goal* Career::NextGoal() const {
    if (Plan.Empty() || Complete()) return nullptr;
    for (const auto& goal : Plan.Ranks()[static_cast<std::size_t>(Rank() - 1)].goals)
        if (!Reached(goal)) return &goal;
    return nullptr;
}

int Career::LotSize() const {
    if (Plan.Empty()) return static_cast<int>(LotSlots.size());
    return Plan.Ranks()[static_cast<std::size_t>(Rank() - 1)].slots;
}

void Career::HideGoalNotice() {
    Show(GoalNotice, false);
}

int Career::StoredRank(const PreferencesStore& prefs) {
    return std::max(1, prefs.GetInt(kRankKey, 1));
}

Career::ModelRecord Career::StoredModel(const PreferencesStore& prefs, std::string_view carId) {
    ModelRecord model;
    model.bought = prefs.GetInt(ModelKey(carId, "Bought"));
    model.sold = prefs.GetInt(ModelKey(carId, "Sold"));
    model.bestMargin = prefs.GetFloat(ModelKey(carId, "BestMargin"));
    model.fastestSale = prefs.GetFloat(ModelKey(carId, "FastestSale"));
    model.racesWon = prefs.GetInt(ModelKey(carId, "RacesWon"));
    model.marked = prefs.GetInt(ModelKey(carId, "Marked")) == 1;
    return model;
}

void Career::Count(CareerPlan::Kind kind, std::string_view where, int by) {
    for (const auto& rank : Plan.Ranks())
        for (const auto& goal : rank.goals)
            if (goal.kind == kind && goal.where == where) AddTo(Prefs(), GoalKey(goal), by);
}

float Career::NetWorth() const {
    float worth = 0;
    if (PlayerWallet* wallet = PlayerWallet::Instance.Get()) worth += wallet->Balance;
    if (CarInventory* inventory = CarInventory::Instance.Get())
        for (const auto& car : inventory->carList) worth += car.price;
    return worth;
}

int Career::Marked() const {
    return CountKeys(Prefs(), kCollectionPrefix, kMarkedSuffix);
}

int Career::RacersBeaten() const {
    return CountKeys(Prefs(), kBeatenPrefix, "");
}

// The lot is the rank's share of the slots, nearest the office door first; a rank never takes slots away.
void Career::OpenSlots() {
    GameManager* game = GameManager::Instance.Get();
    if (!game || LotSlots.empty()) return;
    const std::size_t open = std::min(LotSlots.size(), static_cast<std::size_t>(std::max(1, LotSize())));
    game->BoughtCarPos.assign(LotSlots.begin(), LotSlots.begin() + static_cast<std::ptrdiff_t>(open));
    for (std::size_t k = 0; k < LotSlots.size(); ++k) Show(LotSlots[k], k < open);
}

void Career::ShowOnHud() {
    if (Plan.Empty()) return;
    const auto& rank = Plan.Ranks()[static_cast<std::size_t>(Rank() - 1)];
    SetText(RankText, "Rank " + std::to_string(Rank()) + ": " + rank.name);
    const CareerPlan::Goal* next = NextGoal();
    if (!next) {
        SetText(NextGoalText, "Career complete");
    } else if (next->kind == CareerPlan::Kind::NetWorth) {
        SetText(NextGoalText, "Next: " + next->text + " (" + AmountText(NetWorth()) + ")");
    } else {
        SetText(NextGoalText, "Next: " + next->text + " (" + std::to_string(std::min(Progress(*next), next->count)) +
                                  "/" + std::to_string(next->count) + ")");
    }
}

void Career::Announce(const std::string& text) {
    SetText(GoalNoticeText, text);
    Show(GoalNotice, true);
    CallLater("HideGoalNotice", NoticeSeconds);
    if (AudioManager* audio = AudioManager::Instance.Get())
        if (AudioSource* sfx = audio->SFXSource.Get()) sfx->PlayOneShot(GoalReachedClip);
}

double Career::PlayTime() const {
    return m_playTimeBase + Clock().Time;
}

void Career::Saved() {
    Prefs().SetFloat(kPlayTimeKey, static_cast<float>(PlayTime()));
    Prefs().Flush();
}

}  // namespace carlot
