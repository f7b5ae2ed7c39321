#include "hud/FirstStepGuide.h"

#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "hud/UI_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/store/PreferencesStore.h"
#include "world/GameManager.h"

namespace carlot {

CARLOT_REFLECT(FirstStepGuide, FIELD(GuideLine), FIELD(Step));

namespace {

constexpr std::string_view kFirstVisitKey = "FirstVisit";
constexpr float kInSlot = 3;  ///< metres from a parking slot's spot

int OwnedCars() {
    CarInventory* inventory = CarInventory::Instance.Get();
    return inventory ? static_cast<int>(inventory->carList.size()) : 0;
}

// What the ownership key under the car's id says.
bool Owned(PreferencesStore& prefs, const CarEntity& car) {
    return prefs.GetInt(car.CarID, -1) == CarInventory::kOwned;
}

float ListedPrices() {
    float sum = 0;
    if (CarInventory* inventory = CarInventory::Instance.Get())
        for (const auto& car : inventory->carList) sum += car.price;
    return sum;
}

}  // namespace

std::string_view FirstStepGuide::LineFor(int step) {
    switch (step) {
        case FindACar:
            return "Next: walk up to a car you can afford (cheap ones: junk yard; take the bus)";
        case BuyIt:
            return "Next: talk to its seller, haggle, and buy it";
        case DriveToTheOffice:
            return "Next: drive your car to the office (the route is on the minimap)";
        case SetThePrice:
            return "Next: set its price on the office computer";
        case WaitForABuyer:
            return "Next: wait by your parked car for a buyer";
        case SellIt:
            return "Next: talk to the buyer and accept a good offer";
        default:
            return {};
    }
}

// Created before anyone's first frame, so a first play ever is told from the store before the start-up marks it
// visited.
void FirstStepGuide::OnCreated() {
    PreferencesStore& prefs = Prefs();
    if (prefs.HasKey(kStepKey)) {
        Step = prefs.GetInt(kStepKey, Done);
        if (Step < FindACar || Step > Done) {
            Logger().Warning(std::string(kStepKey) + " holds " + std::to_string(Step) +
                             ", no step of the guide: the guide is left off");
            Step = Done;
        }
    } else {
        Step = prefs.HasKey(kFirstVisitKey) ? Done : FindACar;
        prefs.SetInt(kStepKey, Step);
    }
    ShowLine();
}

// Several steps may be done at once (a player who found and bought a car in one go, or loads at the office with a
// car parked): the line catches up in one frame.
void FirstStepGuide::OnFrame() {
    if (Step >= Done) return;
    int owned = OwnedCars();
    if (m_carsAtStep < 0) {
        m_carsAtStep = owned;
        m_listedAtStep = ListedPrices();
    }
    // A car sold ends the lesson, whichever step the player was told.
    if (Step > BuyIt && owned < m_carsAtStep) {
        MoveTo(Done);
        return;
    }
    int before = Step;
    while (Step < Done && StepDone()) {
        ++Step;
        m_carsAtStep = owned;
        m_listedAtStep = ListedPrices();
    }
    if (Step != before) MoveTo(Step);
    ShowLine();
}

bool FirstStepGuide::StepDone() {
    GameManager* game = GameManager::Instance.Get();
    UI_Manager* hud = UI_Manager::Instance.Get();
    switch (Step) {
        case FindACar: {
            if (OwnedCars() > 0) return true;
            SceneObject* car = game ? game->HighlightedCar.Get() : nullptr;
            auto* entity = car ? car->Get<CarEntity>() : nullptr;
            SceneObject* card = hud ? hud->purchaseUI.Get() : nullptr;
            return entity && !Owned(Prefs(), *entity) && card && card->ActiveInHierarchy();
        }
        case BuyIt:
            return OwnedCars() > 0;
        case DriveToTheOffice:
            return game && CarAtTheOffice(*game);
        case SetThePrice:
            return ListedPrices() != m_listedAtStep;
        case WaitForABuyer:
            return game && game->BuyersSpawned > 0;
        default:
            return false;
    }
}

// An owned car stands in one of the office's parking slots. Asked every frame of this step: the owned cars are
// looked up through the inventory, not by a walk over the whole city.
bool FirstStepGuide::CarAtTheOffice(const GameManager& game) {
    CarInventory* inventory = CarInventory::Instance.Get();
    if (!inventory) return false;
    for (const auto& owned : inventory->carList) {
        SceneObject* car = owned.CarTemplate.Get();
        auto* entity = car && car->ActiveInHierarchy() ? car->Get<CarEntity>() : nullptr;
        if (!entity || !Owned(Prefs(), *entity)) continue;
        for (const auto& slot : game.BoughtCarPos)
            if (slot && Vec3::Distance(slot->Position(), car->Position()) < kInSlot) return true;
    }
    return false;
}

void FirstStepGuide::MoveTo(int step) {
    Step = step;
    Prefs().SetInt(kStepKey, Step);
    Prefs().Flush();
    ShowLine();
}

void FirstStepGuide::ShowLine() {
    UiText* line = GuideLine.Get();
    if (!line) return;
    bool shown = Step < Done && Prefs().GetInt(kSwitchKey, 1) != 0;
    if (shown) line->Text = std::string(LineFor(Step));
    if (line->Owner().ActiveSelf() != shown) line->Owner().SetActive(shown);
}

}  // namespace carlot
