#include "world/GameManager.h"

#include <array>
#include <string>

#include "ads/AdMoment.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "frontend/AudioManager.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/minimap/RouteLine.h"
#include "platform/store/PreferencesStore.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/FramingCamera.h"
#include "platform/vehicles/VehicleSettings.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/Sky.h"
#include "platform/visuals/TimelinePlayer.h"
#include "world/Locations.h"

namespace carlot {

Ref<GameManager> GameManager::Instance;
GameManager::CurrentLocation GameManager::location = GameManager::CurrentLocation::Office;
int GameManager::SkyBoxInt = 0;

CARLOT_REFLECT(GameManager, FIELD(Instance), FIELD(location), FIELD(SkyBoxInt), FIELD(SkyBoxes), FIELD(MiniMap),
               FIELD(RaceIntroCams), FIELD(VehicleCamera), FIELD(Computer_Camera), FIELD(FPS_Character),
               FIELD(CarRepairCam), FIELD(CarWashCam), FIELD(RaceFinishCam), FIELD(RaceOfferCam), FIELD(FPS_Positons),
               FIELD(CarWashPos), FIELD(AfterRacePos), FIELD(CarPosatTestDrive), FIELD(Buyers), FIELD(Door),
               FIELD(Lifters), FIELD(WashSpray), FIELD(WashBrush), FIELD(RepairMan), FIELD(RepairPos),
               FIELD(RepairPartile), FIELD(BoughtCarPos), FIELD(OverflowCarPos), FIELD(EnemyCar), FIELD(EnemyCarMat),
               FIELD(RacePlayerPos), FIELD(RouteToHome), FIELD(OfficeCheckPoint), FIELD(IntroCutScene),
               FIELD(CarWashCutScene), FIELD(RacePath), FIELD(RaceCarMesh), FIELD(RouteToGoHome),
               FIELD(RouteToGoRaceCourt), FIELD(RaceCarPosForAI), FIELD(HighlightedCar), FIELD(HighlightedBuyer),
               FIELD(HighlightedSeller), FIELD(HighlightedRacer), FIELD(BuyerSeller), FIELD(ComputerListIndex),
               FIELD(BuyersSpawned), FIELD(MatNum), FIELD(RaceBetValue), FIELD(Enemywon), FIELD(playerWon),
               FIELD(CompleteCalled), FIELD(RewardCoinsGameplay), FIELD(TestDrive), FIELD(lastSpawnDirection),
               FIELD(BuyerSpawnBy), FIELD(buyerInt), FIELD(Pos), OP(SetAtStart), OP(PlacePlayerAtDesiredLocation),
               OP(EnemyCarPaint), OP(ChangeLocation), OP(CallLoad), OP(TurnOnVehicle), OP(TurnOnTestDrive),
               OP(RidePurchasedCar), OP(TurnOnFPS), OP(OffAfterKill), OP(TurnOnSeller), OP(TurnONOffDoor),
               OP(TurnONComputer), OP(TurnOffComputer), OP(ShowLoanOffer), OP(TakeLoan), OP(ComputerStats),
               OP(ChangeComputerStats), OP(WatchVideoToGet1000Cash), OP(GiveCoinsAfterAdSuccessful),
               OP(SpawnBuyerNearPlayer), OP(TravelPanels), OP(RideBusTo), OP(SaveDataOnOfficeArrival), OP(PaintThisCar),
               OP(TurnOnCarWash), OP(TurnOnWashSpray), OP(TurnOnWashBrush), OP(TurnOffCarWash), OP(CarWash),
               OP(RepairThisCar), OP(LiftCar), OP(RepairCarNow), OP(RepairedCar), OP(RecoverCar), OP(OfferRace),
               OP(DeclineRace), OP(StartRace), OP(resetAllCars), OP(CompletedRace));

namespace {

constexpr const char* kFirstVisitKey = "FirstVisit";

// The street racers' paints, by the colour number EnemyCarPaint draws.
constexpr std::array<Color, 7> kRacerPaints = {{
    {1, 0, 0, 1},
    {0, 1, 0, 1},
    {0, 0, 1, 1},
    {0, 0, 0, 1},
    {0, 1, 1, 1},
    {1, 0.92156863f, 0.015686275f, 1},
    {0.5f, 0.5f, 0.5f, 1},
}};

}  // namespace

void GameManager::ResetStatics() {
    Instance.Reset();
    location = CurrentLocation::Office;
    SkyBoxInt = 0;
}

void GameManager::OnCreated() {
    singleton::RegisterIfNone(Instance, *this);
}

// The start sequence. The owned cars are loaded by now: the scene runs the inventory's first frame before this one.
void GameManager::OnFirstFrame() {
    if (Prefs().HasKey(kFirstVisitKey)) {
        SetAtStart();
    } else {
        UI_Manager* ui = UI_Manager::Instance.Get();
        if (ui) {
            Show(ui->BasePanel, false);
            Show(ui->CutScenePanel, true);
            ui->TurnOffAllPanels();
        }
        float duration = 0;
        if (auto* intro = IntroCutScene.Get()) {
            if (auto* timeline = intro->Get<TimelinePlayer>()) duration = timeline->Duration;
            intro->SetActive(true);
        }
        CallLater("SetAtStart", duration);
    }
    // The game never runs inside an editor, so the touch driving controls are always on.
    GetEngine().Service<VehicleSettings>().TouchControls = true;
    GetEngine().Clock().TargetFrameRate = 60;
    // The play scene starts with the standard banner, as the main menu does.
    StartSceneAds();
}

void GameManager::SetAtStart() {
    if (auto* audio = AudioManager::Instance.Get()) audio->PlayGamePlayAudio();
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) {
        Show(ui->FPS_Canvas, true);
        Show(ui->BasePanel, true);
        Show(ui->CutScenePanel, false);
    }
    Show(IntroCutScene, false);
    if (auto* inventory = CarInventory::Instance.Get(); inventory && !inventory->carList.empty()) ScheduleBuyers();
    PlacePlayerAtDesiredLocation();
    // A skip during the intro runs the start-up now; the one still scheduled for the intro's end must not run it
    // a second time.
    CancelCalls("SetAtStart");
    if (!Prefs().HasKey(kFirstVisitKey) && ui) Show(ui->InstructionsPanel, true);
    Prefs().SetInt(kFirstVisitKey, 2);
    Prefs().Flush();

    if (SkyBoxes.empty()) {
        Logger().Error("GameManager.SkyBoxes is empty: the GamePlay scene must give at least one sky");
    } else {
        // A scene with fewer skies than the last one had starts the rotation again rather than read past the end.
        if (SkyBoxInt < 0 || SkyBoxInt >= static_cast<int>(SkyBoxes.size())) SkyBoxInt = 0;
        GetEngine().Service<Sky>().Set(SkyBoxes[SkyBoxInt]);
        ++SkyBoxInt;
        if (SkyBoxInt == static_cast<int>(SkyBoxes.size())) SkyBoxInt = 0;
    }
    EnemyCarPaint();
}

void GameManager::PlacePlayerAtDesiredLocation() {
    SceneObject* walker = FPS_Character.Get();
    if (!walker) {
        Logger().Error("GameManager.FPS_Character is not set: the walker cannot be placed");
        return;
    }
    walker->SetActive(false);
    if (const Locations::Place* place = Locations::Of(location)) {
        std::size_t spot = place->arrivalSpot;
        SceneObject* arrival = spot < FPS_Positons.size() ? FPS_Positons[spot].Get() : nullptr;
        if (arrival)
            walker->SetPose(arrival->Position(), arrival->Rotation());
        else
            Logger().Error("GameManager.FPS_Positons has no arrival spot " + std::to_string(spot) +
                           ": the walker stays where the scene put it");
    }
    walker->SetActive(true);
}

// Several picks may land on the same paint; the last one wins. Every car using a repainted material changes colour,
// the race opponent's included.
void GameManager::EnemyCarPaint() {
    if (EnemyCarMat.empty()) return;
    const int count = static_cast<int>(EnemyCarMat.size());
    for (int i = 0; i < count + 1; ++i) {
        CarToPaint = Rand().Range(0, count);
        paint = Rand().Range(0, static_cast<int>(kRacerPaints.size()));
        if (auto& material = EnemyCarMat[static_cast<std::size_t>(CarToPaint)])
            material->MainColor = kRacerPaints[static_cast<std::size_t>(paint)];
    }
}

void GameManager::ChangeLocation(int newLocation) {
    location = static_cast<CurrentLocation>(newLocation);
    Engine& engine = Engine::Current();
    engine.LoadScene(engine.ActiveScene().Name());
}

void GameManager::CallLoad() {
    ChangeLocation(static_cast<int>(location));
}

// Shared by the areas.

// Every mode switch works on the car in hand. Its buttons only show once a contact has set it, so an empty one
// means a call from outside the game's own flow (the console, scene wiring); it is refused with a line saying so.
SceneObject* GameManager::CarInHand(std::string_view action) {
    SceneObject* car = HighlightedCar.Get();
    if (!car)
        Logger().Error(std::string(action) +
                       ": no car in hand (GameManager.HighlightedCar is empty): walk up to a car, or drive one onto "
                       "a work bay, first; nothing changed");
    return car;
}

// Services and the bus fare are charged without a balance check; the wallet stores a shortfall as 0.
void GameManager::Charge(float price, Books::Kind kind, const SceneObject* car) {
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    if (!wallet) {
        Logger().Error("GameManager: the scene has no PlayerWallet to charge " + AmountText(price) + " to");
        return;
    }
    const CarEntity* entity = car ? car->Get<CarEntity>() : nullptr;
    wallet->NextChangeIs(kind, entity ? entity->CarID : std::string());
    wallet->DeductMoney(price);
}

}  // namespace carlot
