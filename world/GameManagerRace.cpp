#include <algorithm>
#include <string>

#include "ads/AdMoment.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/Career.h"
#include "economy/PlayerWallet.h"
#include "frontend/AudioManager.h"
#include "hud/UI_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/minimap/RouteLine.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/FramingCamera.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/MeshRenderer.h"
#include "world/GameManager.h"

namespace carlot {

namespace {

constexpr const char* kComeBack = "Come Back with enough Money & a Car to Race.";
constexpr float kRaceFarClip = 150;  ///< metres the driving camera sees down the strip
constexpr float kCityFarClip = 80;
constexpr std::size_t kIntroCams = 4;
constexpr std::size_t kWinnerBadge = 1;  ///< children of UI_Manager.Racestatus
constexpr std::size_t kLoserBadge = 2;
constexpr float kFinishCamSeconds = 2;

void ShowWithFirstChild(const Ref<SceneObject>& element, bool shown) {
    if (SceneObject* o = element.Get()) {
        o->SetActive(shown);
        ShowChild(*o, 0, shown);
    }
}

}  // namespace

// The stake and paint are the racer's just touched: the walker's contact handler has them recorded first.
void GameManager::OfferRace() {
    if (m_raceUnderway) {
        Logger().Warning("OfferRace: a race is under way; no other challenge is made");
        return;
    }
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui)
        SetText(ui->RaceBetTxt, "I bet U Can't Defeat Me So I bet <color=#04FF00>" + std::to_string(RaceBetValue) +
                                    "</color> for a drag Race.");
    if (SceneObject* racer = HighlightedRacer.Get()) ShowChild(*racer, 0, true);
    if (ui) ShowWithFirstChild(ui->RaceUI, true);
    // The walker first out of the world, so the camera is not kept off its capsule.
    Show(FPS_Character, false);
    if (SceneObject* racer = HighlightedRacer.Get()) LookAtRacer(*racer);
    if (ui) Show(ui->FPS_Canvas, false);
}

// With the walker switched off while the challenge is open, a camera of its own shows the racer, seen from where
// the walker stood, with his car behind him.
void GameManager::LookAtRacer(const SceneObject& racer) {
    FramingCamera* camera = RaceOfferCam.Get();
    SceneObject* walker = FPS_Character.Get();
    if (!camera || !walker) return;
    camera->Owner().SetActive(true);
    camera->Frame(racer, walker->Position());
}

// The racer challenged leaves the street until the play scene is loaded again.
void GameManager::DeclineRace() {
    if (m_raceUnderway) {
        Logger().Warning("DeclineRace: the race is under way and runs to the finish line");
        return;
    }
    if (SceneObject* racer = HighlightedRacer.Get()) {
        racer->SetActive(false);
        ShowChild(*racer, 0, false);
    }
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) ShowWithFirstChild(ui->RaceUI, false);
    if (FramingCamera* camera = RaceOfferCam.Get()) camera->Owner().SetActive(false);
    Show(FPS_Character, true);
    if (ui) Show(ui->FPS_Canvas, true);
}

// The balance must exceed the stake; it is not held, only paid or won at the finish.
void GameManager::StartRace() {
    if (m_raceUnderway) {
        Logger().Warning("StartRace: a race is already under way");
        return;
    }
    CarInventory* inventory = CarInventory::Instance.Get();
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    bool hasCar = inventory && !inventory->carList.empty();
    if (!hasCar || !wallet || !(wallet->Balance > static_cast<float>(RaceBetValue))) {
        if (UI_Manager* ui = UI_Manager::Instance.Get()) Show(ui->GetACarFirst, true);
        DeclineRace();
        return;
    }
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->StopMusic();
    playerWon = false;
    m_raceUnderway = true;
    StartSequence(RaceStart());
    StartSequence(PlayCountDown());
}

Sequence GameManager::PlayCountDown() {
    co_await WaitSeconds(1);
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->StopMusic();
        audio->PlayRaceCountDown();
    }
}

// The opponent back on its start line, waiting; the count-down empty and neither badge on the result panel.
void GameManager::resetAllCars() {
    if (AiCarController* driver = EnemyCar.Get()) {
        SceneObject& opponent = driver->Owner();
        opponent.SetActive(false);
        if (SceneObject* start = RaceCarPosForAI.Get()) opponent.SetPose(start->Position(), start->Rotation());
        opponent.SetActive(true);
        driver->SetEnabled(false);
        // Held on the line until it drives: only a dynamic body moves.
        if (auto* body = opponent.Get<RigidBody>()) body->SetKinematic(true);
    }
    if (UI_Manager* ui = UI_Manager::Instance.Get()) {
        if (UiText* countDown = ui->CountDown.Get()) {
            countDown->Text.clear();
            countDown->Owner().SetActive(true);
        }
        if (SceneObject* status = ui->Racestatus.Get()) {
            ShowChild(*status, kWinnerBadge, false);
            ShowChild(*status, kLoserBadge, false);
        }
    }
}

// The race car is one of the player's own: the one in hand if it is, else the first owned car. A car in hand that
// is not the player's (one for sale looked at on the way, one just sold) never goes to the start line.
SceneObject* GameManager::OwnedRaceCar() {
    CarInventory* inventory = CarInventory::Instance.Get();
    if (!inventory) return nullptr;
    auto owned = [&](const SceneObject* car) {
        const CarEntity* entity = car ? car->Get<CarEntity>() : nullptr;
        return entity && std::any_of(inventory->carList.begin(), inventory->carList.end(),
                                     [&](const CarInventory::Car& c) { return c.id == entity->CarID; });
    };
    if (owned(HighlightedCar.Get())) return HighlightedCar.Get();
    for (const auto& car : inventory->carList)
        if (SceneObject* object = car.CarTemplate.Get()) {
            HighlightedCar = object->SelfRef();
            return object;
        }
    return nullptr;
}

// The driving camera's lens sits two levels below its object.
void GameManager::SetDrivingFarClip(float metres) {
    SceneObject* rig = VehicleCamera ? VehicleCamera->Owner().Child(0) : nullptr;
    SceneObject* lens = rig ? rig->Child(0) : nullptr;
    if (auto* camera = lens ? lens->Get<Camera>() : nullptr) camera->SetFarClip(metres);
}

// A start refused on the line takes the lights and the empty count-down away with the challenge.
void GameManager::EndRaceStart() {
    m_raceUnderway = false;
    DeclineRace();
    if (UI_Manager* ui = UI_Manager::Instance.Get()) {
        Show(ui->RaceLights, false);
        Show(ui->CountDown, false);
        Show(ui->Racestatus, true);
        SetText(ui->RaceStatusTxt, kComeBack);
    }
}

// The start, 5 s: four cameras in turn over the count-down 3, 2, 1 and "Go!", the player's car free to move at
// 4 s, its engine and the opponent's driver on at 4.3 s, the lights off and the race music at 5 s.
Sequence GameManager::RaceStart() {
    UI_Manager* ui = UI_Manager::Instance.Get();
    Enemywon = false;
    CompleteCalled = false;
    // No way out of the car until the finish: the get-out buttons come back with the result.
    if (ui) {
        Show(ui->ShiftToFpsBtnInVehicle, false);
        Show(ui->TurnToFPSBtn, false);
    }
    resetAllCars();
    if (ui) Show(ui->RaceLights, true);
    Logger().Info("Race Bet Value is:" + std::to_string(RaceBetValue));
    SceneObject* car = OwnedRaceCar();
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    if (!wallet || wallet->Balance < static_cast<float>(RaceBetValue) || !car) {
        EndRaceStart();
        co_return;
    }
    const Ref<SceneObject> raceCar = car->SelfRef();
    // The race set has more cameras than any count-down needs; one missing is skipped.
    auto cam = [this](std::size_t i) { return i < RaceIntroCams.size() ? RaceIntroCams[i] : Ref<SceneObject>(); };
    if (RaceIntroCams.size() < kIntroCams)
        Logger().Error("GameManager.RaceIntroCams has " + std::to_string(RaceIntroCams.size()) +
                       " cameras; the count-down needs 4: add them in the GamePlay builder");

    if (MeshRenderer* body = RaceCarMesh.Get(); body && MatNum >= 0 && MatNum < static_cast<int>(EnemyCarMat.size()))
        body->Materials = {EnemyCarMat[static_cast<std::size_t>(MatNum)]};
    if (ui) Show(ui->BasePanel, false);
    car->SetActive(true);
    if (auto* rigid = car->Get<RigidBody>()) rigid->SetKinematic(true);
    if (SceneObject* start = RacePlayerPos.Get()) car->SetPose(start->Position(), start->Rotation());
    // A race is driven, not a test drive: getting out afterwards leaves the car where it stands.
    TestDrive = false;
    if (ui) Show(ui->RaceUI, true);
    Show(VehicleCamera, false);
    Show(HighlightedRacer, false);
    CancelCalls("SpawnBuyerNearPlayer");
    Show(RacePath, true);
    if (ui) Show(ui->Fader, true);
    Show(cam(0), true);
    if (FramingCamera* challenge = RaceOfferCam.Get()) challenge->Owner().SetActive(false);
    co_await WaitSeconds(1);

    for (std::size_t i = 0; i < 3; ++i) {
        Show(cam(i), false);
        if (ui) SetText(ui->CountDown, std::to_string(3 - i));
        if (i < 2) {
            Show(cam(i + 1), true);
        } else {
            if (ui) Show(ui->Fader, false);
            Show(cam(3), true);
        }
        co_await WaitSeconds(1);
    }

    if (ui) SetText(ui->CountDown, "Go!");
    if (SceneObject* c = raceCar.Get()) {
        if (auto* rigid = c->Get<RigidBody>()) rigid->SetKinematic(false);
        if (auto* controller = c->Get<CarController>()) controller->SetEnabled(true);
    }
    co_await WaitSeconds(0.3);

    if (ui) Show(ui->CountDown, false);
    if (SceneObject* c = raceCar.Get())
        if (auto* controller = c->Get<CarController>()) controller->StartEngine();
    Show(cam(3), false);
    SetDrivingFarClip(kRaceFarClip);
    if (DrivingCamera* chase = VehicleCamera.Get()) {
        chase->Owner().SetActive(true);
        chase->SetTarget(raceCar);
    }
    if (ui) Show(ui->VehicleCanvasObj, true);
    if (AiCarController* driver = EnemyCar.Get()) {
        if (auto* body = driver->Owner().Get<RigidBody>()) body->SetKinematic(false);
        driver->SetEnabled(true);
    }
    co_await WaitSeconds(0.7);

    if (ui) Show(ui->RaceLights, false);
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->PlayRaceModeAudio();
}

// Only the player's car crossing the finish line ends the race, once; the opponent's crossing first is what
// decides who won.
void GameManager::CompletedRace() {
    if (CompleteCalled) return;
    if (!m_raceUnderway) {
        Logger().Warning("CompletedRace: no race is under way; the finish line counts nothing");
        return;
    }
    playerWon = true;
    CompleteCalled = true;
    Logger().Error("Error");
    StartSequence(OnRaceCompelete());
}

// Two seconds on the finish camera, then the result: the car beside the track with the route to the office, and
// the stake won or lost.
Sequence GameManager::OnRaceCompelete() {
    UI_Manager* ui = UI_Manager::Instance.Get();
    Show(RaceFinishCam, true);
    if (ui) Show(ui->VehicleCanvasObj, false);
    Show(VehicleCamera, false);
    if (AiCarController* driver = EnemyCar.Get()) driver->Owner().SetActive(false);
    co_await WaitSeconds(kFinishCamSeconds);

    SceneObject* car = HighlightedCar.Get();
    if (RouteLine* route = RouteToHome.Get()) {
        route->Owner().SetActive(true);
        if (car) {
            if (auto* carMap = car->Get<MinimapCamera>()) {
                carMap->SetEnabled(true);
                if (MinimapRenderer* minimap = MiniMap.Get()) minimap->Show(carMap->SelfAs<MinimapCamera>());
            }
            if (auto* icon = car->Get<MinimapItem>()) icon->SetEnabled(true);
            route->SetStart(car->SelfRef());
        }
        route->SetDestination(RouteToGoHome);
    }
    Show(OfficeCheckPoint, true);

    Show(VehicleCamera, true);
    if (ui) {
        Show(ui->VehicleCanvasObj, true);
        Show(ui->BasePanel, true);
    }
    Show(RaceFinishCam, false);

    if (car) {
        car->SetActive(false);
        if (SceneObject* after = AfterRacePos.Get()) car->SetPose(after->Position(), after->Rotation());
        car->SetActive(true);
    }
    Show(RacePath, false);
    SetDrivingFarClip(kCityFarClip);

    {
        PreferencesStore::Scope commit(Prefs());  // the stake and its result land together
        PlayerWallet* wallet = PlayerWallet::Instance.Get();
        SceneObject* status = ui ? ui->Racestatus.Get() : nullptr;
        const std::string stake = std::to_string(RaceBetValue);
        const CarEntity* raced = car ? car->Get<CarEntity>() : nullptr;
        const std::string racedId = raced ? raced->CarID : std::string();
        if (Enemywon) {
            if (wallet) {
                wallet->NextChangeIs(Books::Kind::RaceLost, racedId);
                wallet->DeductMoney(static_cast<float>(RaceBetValue));
            }
            if (status) ShowChild(*status, kLoserBadge, true);
            if (ui) SetText(ui->RaceStatusTxt, "Too Bad You lost $<color=red>" + stake + "</color>");
            PlaceAdMoment(
                {BannerSwap::None, "DragRace_PlayerLost_Ad_Active", AdType::INTERSTITIAL, "Drag_Race_Player_Lost"});
        } else {
            Logger().Error("Player Won");
            if (wallet) {
                wallet->NextChangeIs(Books::Kind::RaceWon, racedId);
                wallet->AddMoney(static_cast<float>(RaceBetValue));
            }
            if (Career* career = Career::Instance.Get()) {
                const SceneObject* racer = HighlightedRacer.Get();
                const CarEntity* entity = car ? car->Get<CarEntity>() : nullptr;
                career->RaceWon(racer ? racer->Name : std::string(), entity ? entity->CarID : std::string());
            }
            if (status) ShowChild(*status, kWinnerBadge, true);
            if (ui) SetText(ui->RaceStatusTxt, "Congratulations You Won $<color=#1CFF00>" + stake + "</color>");
            PlaceAdMoment(
                {BannerSwap::None, "DragRace_PlayerWon_Ad_Active", AdType::INTERSTITIAL, "Drag_Race_Player_Won"});
        }
    }
    // Both ways out of the car that the start hid come back: the player may get out or leave the car.
    if (ui) {
        Show(ui->Racestatus, true);
        Show(ui->ShiftToFpsBtnInVehicle, true);
        Show(ui->TurnToFPSBtn, true);
    }
    m_raceUnderway = false;
}

}  // namespace carlot
