#include "ads/AdMoment.h"
#include "hud/UI_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "world/GameManager.h"
#include "world/Locations.h"
namespace carlot {

namespace {

constexpr float kTravelCover = 5;  ///< seconds under the cover before the scene is loaded again

}  // namespace

void GameManager::TravelPanels() {
    if (UI_Manager* ui = UI_Manager::Instance.Get())
        for (const auto& panel : ui->TravelPanels) Show(panel, false);
}

// The fare is never refused: a balance below it ends at 0.
void GameManager::RideBusTo(std::string Place) {
    // The cover is up and the bus already on its way: a second choice would be charged for a trip nobody takes.
    if (HasPendingCall("CallLoad")) {
        Logger().Warning("RideBusTo " + Place + ": the bus is already on its way; the choice is ignored");
        return;
    }
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (const Locations::Place* stop = Locations::Named(Place)) {
        TravelPanels();
        if (ui && stop->travelPanel < ui->TravelPanels.size()) Show(ui->TravelPanels[stop->travelPanel], true);
        location = stop->location;
    } else {
        Logger().Error("RideBusTo: \"" + Place + "\" is no bus destination (" + Locations::NameList() +
                       "): the bus comes back to where it started");
    }
    if (ui) Show(ui->TravelingPanel, true);
    Charge(kBusFare, Books::Kind::BusFare, nullptr);
    CallLater("CallLoad", kTravelCover);
    PlaceAdMoment(
        {BannerSwap::ToNative, "BusRide_Traveling_Ad_Active", AdType::INTERSTITIAL, "BusRideButton_Booked_Traveling"});
}

// Cash and the owned cars were saved when they changed; the reload is what parks the delivered car in its slot.
void GameManager::SaveDataOnOfficeArrival() {
    Logger().Error("Erro");
    if (SceneObject* car = HighlightedCar.Get()) {
        if (auto* controller = car->Get<CarController>()) controller->StopEngine();
        if (auto* body = car->Get<RigidBody>()) body->SetKinematic(false);
    }
    if (UI_Manager* ui = UI_Manager::Instance.Get()) Show(ui->SavePanel, true);
    location = CurrentLocation::Office;
    CallLater("CallLoad", kTravelCover);
    PlaceAdMoment({BannerSwap::ToNative, "CarArrived_SavingData_Ad_Active", AdType::INTERSTITIAL,
                   "CarArrivedAtOffice_SavingData"});
}

}  // namespace carlot
