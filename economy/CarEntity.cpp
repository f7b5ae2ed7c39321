#include "economy/CarEntity.h"

#include "economy/CarInventory.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "world/GameManager.h"

namespace carlot {

CARLOT_REFLECT(CarEntity, FIELD(CarID), FIELD(carName), FIELD(carModel), FIELD(carYear), FIELD(carPrice), FIELD(CarMat),
               FIELD(Damaged), FIELD(DirtyCar), FIELD(parked), OP(detailsToBuy), OP(detailsToSale), OP(DirtOnCar));

namespace {

constexpr float kSellerMargin = 1.3f;  ///< a seller goes down to the base price / 1.3
constexpr float kDirtDelay = 180.0f;   ///< seconds of game time before an owned clean car gets dirty
constexpr float kStillSpeed = 0.3f;    ///< metres per second under which a car counts as standing still
}  // namespace

void CarEntity::detailsToBuy() {
    if (CarInventory* inventory = CarInventory::Instance.Get()) {
        inventory->ActualID = CarID;
        inventory->ActualName = carName;
        inventory->ActualModel = carModel;
        inventory->ActualYear = carYear;
        inventory->SetActualPrice(carPrice);
        inventory->LowestPrice = carPrice / kSellerMargin;
    }
    FillCard(carPrice, false);
}

void CarEntity::detailsToSale() {
    CarInventory* inventory = CarInventory::Instance.Get();
    if (inventory) {
        inventory->AssignCarPrice();
        inventory->ActualID = CarID;
        inventory->ActualName = carName;
        inventory->ActualYear = carYear;
        inventory->ActualModel = carModel;
    }
    // An owned car is offered at its listing price; LowestPrice stays that of the last car shown for buying.
    FillCard(inventory ? inventory->ActualPrice : carPrice, true);
}

void CarEntity::DirtOnCar() {
    ShowChild(Owner(), kDirtLook, true);
    Prefs().SetString(CarID + "Dirty", "Yes");
}

void CarEntity::OnFirstFrame() {
    parked = true;
    if (UI_Manager* hud = UI_Manager::Instance.Get()) Show(hud->purchaseUI, false);

    PreferencesStore& prefs = Prefs();
    if (Damaged) {
        // "Yes" under the repair key means the player has had it repaired.
        bool repaired = prefs.GetString(CarID + "Damaged") == "Yes";
        if (repaired) Damaged = false;
        ShowChild(Owner(), kDamageLook, !repaired);
    }
    bool dirty = prefs.GetString(CarID + "Dirty") == "Yes";
    if (DirtyCar) ShowChild(Owner(), kDirtLook, dirty);
    // An owned car gets dirty once, 180 s into play; a wash later on neither stops nor restarts this.
    if (OwnedByPlayer() && !dirty) CallLater("DirtOnCar", kDirtDelay);
}

void CarEntity::OnContactBegin(SceneObject& other) {
    if (other.Tag != "Player" || !m_walkerVolumes.Begins(other)) return;
    if (GameManager* game = GameManager::Instance.Get()) game->HighlightedCar = Owner().SelfRef();
    UI_Manager* hud = UI_Manager::Instance.Get();
    if (hud) Show(hud->purchaseUI, true);

    if (OwnedByPlayer()) {
        detailsToSale();
        if (!hud) return;
        // At an owned car the way to the office is offered, and driving it again while it stands still; the sale
        // itself happens with buyers.
        Show(hud->SaleBarginPanel, true);
        Show(hud->BuyBarginPanel, false);
        Show(hud->purchaseButton, false);
        Show(hud->TestDriveBtn, false);
        Show(hud->GoToOfficeBtn, true);
        Show(hud->DriveOwnedCarBtn, StandsStill());
        Show(hud->SaleButton, false);
        Show(hud->BarginBtn, false);
    } else {
        detailsToBuy();
        if (!hud) return;
        // BarginBtn is left as it is: the seller's contact decides whether haggling is offered.
        Show(hud->BuyBarginPanel, true);
        Show(hud->SaleBarginPanel, false);
        Show(hud->SaleButton, false);
        Show(hud->TestDriveBtn, true);
        Show(hud->purchaseButton, true);
        Show(hud->GoToOfficeBtn, false);
        Show(hud->DriveOwnedCarBtn, false);
    }
}

void CarEntity::OnContactEnd(SceneObject& other) {
    if (other.Tag != "Player" || !m_walkerVolumes.Ends(other)) return;
    if (UI_Manager* hud = UI_Manager::Instance.Get()) Show(hud->purchaseUI, false);
}

// Switched off, the car hears no ends; switched on again, the walker's contacts begin afresh.
void CarEntity::OnDisabled() {
    m_walkerVolumes.Clear();
}

// A parked car rests kinematic; one still rolling (pushed, or just left on a slope) is not offered for driving.
bool CarEntity::StandsStill() const {
    const auto* body = Owner().Get<RigidBody>();
    return !body || body->IsKinematic || body->Velocity().Length() < kStillSpeed;
}

bool CarEntity::OwnedByPlayer() const {
    return Prefs().GetInt(CarID, 0) == CarInventory::kOwned;
}

void CarEntity::FillCard(float price, bool owned) const {
    UI_Manager* hud = UI_Manager::Instance.Get();
    if (!hud) return;
    if (SceneObject* card = hud->purchaseUI.Get())
        for (SceneObject* part : card->Children())
            if (part->Name == "CardTitle")
                if (auto* title = part->Get<UiText>()) title->Text = owned ? kOwnedTitle : kForSaleTitle;
    SetText(hud->CarName, "Car Name " + carName);
    SetText(hud->CarModel, "Car Model " + carModel);
    SetText(hud->CarYear, "Year " + std::to_string(carYear));
    SetText(hud->CarPrice, "Price " + AmountText(price));
}

}  // namespace carlot
