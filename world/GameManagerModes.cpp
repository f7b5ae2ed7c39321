#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdMoment.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/Loan.h"
#include "economy/PlayerWallet.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiText.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/Recovery.h"
#include "world/GameManager.h"

namespace carlot {

namespace {

// Equal within a millionth of the larger value, the engine's test for angles read back from a rotation.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

constexpr float kTestDriveSeconds = 30;
constexpr float kTestDriveEnd = 31;  ///< seconds: the drive ends a second after the countdown shows 00:00
constexpr float kOffAfterKillDelay = 0.5f;
constexpr float kDoorShut = 180;
constexpr float kDoorOpen = 90;
constexpr const char* kNoCar = "Nill";
constexpr float kRewardCash = 1000;

}  // namespace

void GameManager::TurnOnVehicle() {
    SceneObject* car = CarInHand("TurnOnVehicle");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (SceneObject* marker = CarPosatTestDrive.Get()) marker->SetPose(car->Position(), car->Rotation());
    if (auto* entity = car->Get<CarEntity>()) entity->parked = false;
    if (ui) Show(ui->TurnToFPSBtn, true);
    ShowChild(*car, CarEntity::kSellerFigure, false);

    // The half-second switch-off of the car just left must not catch the car the player gets into now: getting out
    // (or the end of a test drive) and driving off again within it would leave a car that no longer drives.
    CancelCalls("OffAfterKill");
    auto* controller = car->Get<CarController>();
    if (controller) controller->SetEnabled(true);
    if (auto* body = car->Get<RigidBody>()) body->SetKinematic(false);
    if (controller) controller->StartEngine();

    if (DrivingCamera* chase = VehicleCamera.Get()) {
        chase->Owner().SetActive(true);
        chase->SetTarget(car->SelfRef());
    }
    if (ui) {
        Show(ui->purchaseUI, false);
        Show(ui->FPS_Canvas, false);
        Show(ui->VehicleCanvasObj, true);
    }
    Show(FPS_Character, false);

    auto* carMap = car->Get<MinimapCamera>();
    if (carMap) {
        carMap->SetEnabled(true);
        if (MinimapRenderer* minimap = MiniMap.Get()) minimap->Show(carMap->SelfAs<MinimapCamera>());
    }
    if (auto* icon = car->Get<MinimapItem>()) icon->SetEnabled(true);

    SendBuyersAway();
}

// No way out during a test drive: the get-out button stays hidden and the drive ends by itself a second after the
// countdown has run out.
void GameManager::TurnOnTestDrive() {
    if (!CarInHand("TurnOnTestDrive")) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) ui->StartCustomTimer(kTestDriveSeconds);
    TestDrive = true;
    TurnOnVehicle();
    if (ui) Show(ui->TurnToFPSBtn, false);
    CallLater("TurnOnFPS", kTestDriveEnd);
    CallLater("TurnOnSeller", kTestDriveEnd);
}

void GameManager::RidePurchasedCar() {
    TestDrive = false;
    TurnOnVehicle();
}

void GameManager::TurnOnFPS() {
    SceneObject* car = CarInHand("TurnOnFPS");
    if (!car) return;
    if (TestDrive) {
        // A car on trial goes back exactly where it stood; the player stands where the drive began, and no buyer
        // comes for a car that is not the player's.
        if (SceneObject* marker = CarPosatTestDrive.Get()) car->SetPose(marker->Position(), marker->Rotation());
    } else {
        if (SceneObject* walker = FPS_Character.Get())
            if (SceneObject* spot = car->Child(CarEntity::kSellerFigure))
                walker->SetPose(spot->Position(), spot->Rotation());
        ScheduleBuyers();
    }
    // Off and on again: the car comes to rest where it is put.
    car->SetActive(false);
    car->SetActive(true);
    if (auto* controller = car->Get<CarController>()) controller->StopEngine();
    if (auto* body = car->Get<RigidBody>()) body->SetKinematic(true);
    CallLater("OffAfterKill", kOffAfterKillDelay);

    Show(VehicleCamera, false);
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) {
        Show(ui->FPS_Canvas, true);
        Show(ui->VehicleCanvasObj, false);
    }
    Show(FPS_Character, true);
    if (ui) Show(ui->PaintBtn, false);

    SceneObject* walker = FPS_Character.Get();
    if (auto* walkerMap = walker ? walker->Get<MinimapCamera>() : nullptr) {
        if (MinimapRenderer* minimap = MiniMap.Get()) minimap->Show(walkerMap->SelfAs<MinimapCamera>());
        walkerMap->SetEnabled(true);
    }
    if (auto* carMap = car->Get<MinimapCamera>()) carMap->SetEnabled(false);
    if (auto* icon = car->Get<MinimapItem>()) icon->SetEnabled(false);
}

void GameManager::OffAfterKill() {
    if (SceneObject* car = CarInHand("OffAfterKill"))
        if (auto* controller = car->Get<CarController>()) controller->SetEnabled(false);
}

void GameManager::TurnOnSeller() {
    if (SceneObject* car = CarInHand("TurnOnSeller")) ShowChild(*car, CarEntity::kSellerFigure, true);
}

// A car on its roof, wedged or fallen through the ground goes back on the road, upright and at rest; the player
// drives on.
void GameManager::RecoverCar() {
    SceneObject* car = CarInHand("RecoverCar");
    if (!car) return;
    if (auto* recovery = car->Get<Recovery>())
        recovery->Recover();
    else
        Logger().Error("RecoverCar: " + car->Path() + " has no Recovery: the GamePlay builder gives every car one");
}

// The leaf swings between shut (180) and open (90); a leaf left at any other angle shuts first.
void GameManager::TurnONOffDoor() {
    SceneObject* door = Door.Get();
    if (!door) {
        Logger().Error("TurnONOffDoor: GameManager.Door is not set: the GamePlay scene must give the office door");
        return;
    }
    float yaw = door->LocalRotation().EulerDegrees().y;
    door->SetLocalRotation(Quat::Euler(0, Approximately(yaw, kDoorShut) ? kDoorOpen : kDoorShut, 0));
}

void GameManager::TurnONComputer() {
    if (UI_Manager* ui = UI_Manager::Instance.Get()) {
        ui->TurnOffAllPanels();
        Show(ui->BasePanel, false);
        Show(ui->ComputerScreen, true);
    }
    Show(Computer_Camera, true);
    Show(FPS_Character, false);
    ComputerListIndex = 0;
    ComputerStats();
    ShowLoanOffer();
}

void GameManager::ShowLoanOffer() {
    UI_Manager* ui = UI_Manager::Instance.Get();
    CarInventory* inventory = CarInventory::Instance.Get();
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    if (!ui) return;
    const float offered = inventory && wallet ? Loan::Offered(*inventory, *wallet, Prefs()) : 0;
    if (UiButton* button = ui->LoanBtn.Get()) {
        button->Owner().SetActive(offered > 0);
        if (UiText* label = button->Owner().Get<UiText>(); label && offered > 0)
            label->Text = "Borrow $" + AmountText(offered);
    }
}

// The loan is the cash and the sum owed, landing together; the sale that follows pays a share back.
void GameManager::TakeLoan() {
    CarInventory* inventory = CarInventory::Instance.Get();
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    const float offered = inventory && wallet ? Loan::Offered(*inventory, *wallet, Prefs()) : 0;
    if (offered <= 0) {
        Logger().Warning("TakeLoan: no loan is offered (a car owned, enough cash, or a loan still open): nothing lent");
        return;
    }
    PreferencesStore::Scope commit(Prefs());
    Prefs().SetFloat(Loan::kOwedKey, offered);
    wallet->NextChangeIs(Books::Kind::Loan);
    wallet->AddMoney(offered);
    ShowLoanOffer();
}

void GameManager::TurnOffComputer() {
    if (UI_Manager* ui = UI_Manager::Instance.Get()) {
        ui->TurnOffAllPanels();
        Show(ui->FPS_Canvas, true);
        Show(ui->BasePanel, true);
    }
    Show(Computer_Camera, false);
    Show(FPS_Character, true);
}

// The owned car at ComputerListIndex, at its listing price; "Nill" and no controls without one.
void GameManager::ComputerStats() {
    UI_Manager* ui = UI_Manager::Instance.Get();
    CarInventory* inventory = CarInventory::Instance.Get();
    const CarInventory::Car* car = nullptr;
    if (inventory && inventory->TotalCars != 0) {
        Logger().Error("Computer list index is " + std::to_string(ComputerListIndex));
        // The count is kept beside the list and can run ahead of it (a reset list): a missing entry shows as none.
        if (ComputerListIndex >= 0 && static_cast<std::size_t>(ComputerListIndex) < inventory->carList.size())
            car = &inventory->carList[static_cast<std::size_t>(ComputerListIndex)];
        else
            Logger().Error("The office computer has no owned car at entry " + std::to_string(ComputerListIndex) + " (" +
                           std::to_string(inventory->carList.size()) + " in the list, " +
                           std::to_string(inventory->TotalCars) + " counted): it shows none");
    }
    if (!ui) return;
    SetText(ui->ComputerScreenName, car ? car->name : kNoCar);
    SetText(ui->ComputerScreenModel, car ? car->model : kNoCar);
    SetText(ui->ComputerScreenCarYear, car ? std::to_string(car->year) : kNoCar);
    SetText(ui->ComputerScreenCarPrice, car ? AmountText(car->price) : kNoCar);
    Show(ui->ChangePriceOnPCBtn, car != nullptr);
    Show(ui->NextInInventoryBtn, car != nullptr);
    Show(ui->PreviousInInventoryBtn, car != nullptr);
}

void GameManager::ChangeComputerStats(std::string Txt) {
    CarInventory* inventory = CarInventory::Instance.Get();
    int total = inventory ? inventory->TotalCars : 0;
    if (total != 0) {
        if (Txt == "Next")
            ComputerListIndex = ComputerListIndex >= total - 1 ? 0 : ComputerListIndex + 1;
        else if (Txt == "Previous")
            ComputerListIndex = ComputerListIndex <= 0 ? total - 1 : ComputerListIndex - 1;
    }
    ComputerStats();
}

// The offer is a rewarded video of the ad controller, which pays through GiveCoinsAfterAdSuccessful once the video
// has been watched to the end.
void GameManager::WatchVideoToGet1000Cash() {
    OfferRewardVideo(RewardCoinsGameplay,
                     "Are You Sure Your Want To Watch Reward Video AD ? \n To Get 1000 Cash To Purchase Cars");
}

void GameManager::GiveCoinsAfterAdSuccessful() {
    RewardCoinsGameplay = false;
    if (auto* wallet = GetScene().FindComponent<PlayerWallet>()) {
        wallet->NextChangeIs(Books::Kind::VideoReward);
        wallet->AddMoney(kRewardCash);
    } else
        Logger().Error(
            "GiveCoinsAfterAdSuccessful: the scene has no PlayerWallet; the 1000 cash of the video are lost");
}

}  // namespace carlot
