#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "economy/CareerPlan.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Reflection.h"

namespace carlot {

class PreferencesStore;
class UiText;

// The player's career: the rank, the goals reached on the way to the next one, and the collection of the models the
// player has traded. The game tells it where it acts (a purchase, a sale, a race won, a service); each of those
// calls writes its progress inside the action's own store scope, so the progress lands with the action or not at
// all, and a crash never counts an action twice. Counted goals count from the first day of play; a rank is reached
// when every goal of the rank before it is. Each rank gives the office's lot its number of parking slots.
class Career : public Component {
    CARLOT_COMPONENT(Career)
public:
    static Ref<Career> Instance;

    CareerPlan Plan;
    Ref<UiText> RankText;         ///< "Rank 2: Lot Owner"
    Ref<UiText> NextGoalText;     ///< under the cash box: the next goal and how far it is
    Ref<SceneObject> GoalNotice;  ///< shown for NoticeSeconds when a goal is reached; its text is GoalNoticeText
    Ref<UiText> GoalNoticeText;
    float NoticeSeconds = 4;  ///< seconds of game time
    AudioClip GoalReachedClip;
    // Every slot the office's lot can have, nearest the office door first. The rank's share of them is the lot's
    // (GameManager.BoughtCarPos); the rest stand switched off until a rank opens them.
    std::vector<Ref<SceneObject>> LotSlots;

    // What the model of one car id has been through, for the collection.
    struct ModelRecord {
        int bought = 0;
        int sold = 0;
        float bestMargin = 0;   ///< offer − price paid, of the best sale; 0 before one
        float fastestSale = 0;  ///< seconds of play from purchase to sale; 0 before one
        int racesWon = 0;
        bool marked = false;  ///< sold at a margin once
    };

    // Where the game acts. Each writes and flushes inside a store scope of its own, nested in the action's.
    void CarBought(std::string_view carId, float pricePaid, bool atAuction);
    void CarSold(std::string_view carId, float offer);
    void RaceWon(std::string_view racer, std::string_view carId);
    void CarServiced(std::string_view service, std::string_view carId);  ///< "wash", "repair" or "paint"
    void Review();  ///< goals that look at the business as it is; rank-ups; the HUD

    int Rank() const;  ///< 1 for a new player, up to the plan's number of ranks
    bool Complete() const;
    bool Reached(const CareerPlan::Goal& goal) const;
    int Progress(const CareerPlan::Goal& goal) const;  ///< towards goal.count (netWorth: the net worth)
    const CareerPlan::Goal* NextGoal() const;          ///< the first goal of the rank not reached; none when done
    int LotSize() const;                               ///< parking slots at the current rank
    void HideGoalNotice();

    // The stored career, also for reading a data folder without a scene.
    static int StoredRank(const PreferencesStore& prefs);
    static ModelRecord StoredModel(const PreferencesStore& prefs, std::string_view carId);
    static constexpr std::string_view kRankKey = "Career.Rank";
    double PlayTime() const;  ///< seconds of game time played over every run, this one included

    void OnCreated() override;
    void OnFirstFrame() override;

private:
    void Count(CareerPlan::Kind kind, std::string_view where, int by = 1);
    float NetWorth() const;
    int Marked() const;
    int RacersBeaten() const;
    void OpenSlots();
    void ShowOnHud();
    void Announce(const std::string& text);
    void Saved();
    double m_playTimeBase = 0;  ///< play time stored before this run, less the clock at the run's first frame
};

}  // namespace carlot
