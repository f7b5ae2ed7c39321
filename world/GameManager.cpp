#include "world/GameManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "frontend/AudioManager.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Singleton.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapItem.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/minimap/RouteLine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"
#include "platform/vehicles/VehicleSettings.h"
#include "platform/visuals/AnimationController.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/Sky.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"

namespace carlot {

Ref<GameManager> GameManager::Instance;
GameManager::CurrentLocation GameManager::location = GameManager::CurrentLocation::Office;
int GameManager::SkyBoxInt = 0;

CARLOT_REFLECT(GameManager, FIELD(Instance), FIELD(location), FIELD(SkyBoxInt), FIELD(SkyBoxes), FIELD(MiniMap),
               FIELD(RaceIntroCams), FIELD(VehicleCamera), FIELD(Computer_Camera), FIELD(FPS_Character),
               FIELD(CarRepairCam), FIELD(CarWashCam), FIELD(RaceFinishCam), FIELD(FPS_Positons), FIELD(CarWashPos),
               FIELD(AfterRacePos), FIELD(CarPosatTestDrive), FIELD(Buyers), FIELD(Door), FIELD(Lifters),
               FIELD(WashSpray), FIELD(WashBrush), FIELD(RepairMan), FIELD(RepairPos), FIELD(RepairPartile),
               FIELD(BoughtCarPos), FIELD(EnemyCar), FIELD(EnemyCarMat), FIELD(RacePlayerPos), FIELD(RouteToHome),
               FIELD(OfficeCheckPoint), FIELD(IntroCutScene), FIELD(CarWashCutScene), FIELD(RacePath),
               FIELD(RaceCarMesh), FIELD(RouteToGoHome), FIELD(RouteToGoRaceCourt), FIELD(RaceCarPosForAI),
               FIELD(HighlightedCar), FIELD(HighlightedBuyer), FIELD(HighlightedSeller), FIELD(HighlightedRacer),
               FIELD(BuyerSeller), FIELD(ComputerListIndex), FIELD(BuyersSpawned), FIELD(MatNum), FIELD(RaceBetValue),
               FIELD(Enemywon), FIELD(playerWon), FIELD(CompleteCalled), FIELD(RewardCoinsGameplay), FIELD(TestDrive),
               FIELD(lastSpawnDirection), FIELD(BuyerSpawnBy), FIELD(buyerInt), FIELD(Pos), OP(SetAtStart),
               OP(PlacePlayerAtDesiredLocation), OP(EnemyCarPaint), OP(ChangeLocation), OP(CallLoad), OP(TurnOnVehicle),
               OP(TurnOnTestDrive), OP(RidePurchasedCar), OP(TurnOnFPS), OP(OffAfterKill), OP(TurnOnSeller),
               OP(TurnONOffDoor), OP(TurnONComputer), OP(TurnOffComputer), OP(ComputerStats), OP(ChangeComputerStats),
               OP(WatchVideoToGet1000Cash), OP(GiveCoinsAfterAdSuccessful), OP(SpawnBuyerNearPlayer), OP(TravelPanels),
               OP(RideBusTo), OP(SaveDataOnOfficeArrival), OP(PaintThisCar), OP(TurnOnCarWash), OP(TurnOnWashSpray),
               OP(TurnOnWashBrush), OP(TurnOffCarWash), OP(CarWash), OP(RepairThisCar), OP(LiftCar), OP(RepairCarNow),
               OP(RepairedCar));

namespace {

constexpr const char* kFirstVisitKey = "FirstVisit";

// The arrival spot of each location, by CurrentLocation value. The spots are ordered as the bus destinations, so
// Auction and JunkYard do not use their own numbers.
constexpr std::array<int, 6> kArrivalSpot = {0, 1, 3, 2, 5, 4};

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

// The work-bay screens come up together with their first child.
void ShowWithFirstChild(const Ref<SceneObject>& element) {
    if (SceneObject* o = element.Get()) {
        o->SetActive(true);
        ShowChild(*o, 0, true);
    }
}

// Equal within a millionth of the larger value, the engine's test for angles read back from a rotation.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1920929e-7f * 8);
}

// Player modes.
constexpr float kTestDriveSeconds = 30;
constexpr float kTestDriveEnd = 31;  ///< seconds: the drive ends a second after the countdown shows 00:00
constexpr float kOffAfterKillDelay = 0.5f;
constexpr float kDoorShut = 180;
constexpr float kDoorOpen = 90;
constexpr const char* kNoCar = "Nill";
constexpr float kRewardCash = 1000;

// Buyers.
constexpr float kBuyerFirstAttempt = 5;  ///< seconds after the player starts walking
constexpr float kBuyerInterval = 15;
constexpr int kBuyerLimit = 2;
constexpr float kBuyerNearest = 1.2f;  ///< metres from the car
constexpr float kBuyerFarthest = 2.5f;

// Bus travel and the office arrival.
constexpr float kBusFare = 10;
constexpr float kTravelCover = 5;  ///< seconds under the cover before the scene is loaded again

struct BusStop {
    std::string_view place;
    std::size_t panel;  ///< entry of UI_Manager.TravelPanels: the far side of town shares one view
    GameManager::CurrentLocation location;
};
constexpr std::array<BusStop, 6> kBusStops = {{
    {"Office", 0, GameManager::CurrentLocation::Office},
    {"MarketPlace", 1, GameManager::CurrentLocation::MarketPlace},
    {"NeighbourHood", 2, GameManager::CurrentLocation::NeighbourHood},
    {"Auction", 3, GameManager::CurrentLocation::Auction},
    {"RaceCourse", 3, GameManager::CurrentLocation::RaceCourse},
    {"JunkYard", 3, GameManager::CurrentLocation::JunkYard},
}};

// Car services.
constexpr float kWashPrice = 1000;
constexpr float kRepairPrice = 1000;
constexpr float kBrushWashSeconds = 10;
constexpr float kRepairSeconds = 6;
constexpr Vec3 kAfterWash{-3, 1, 0};            ///< the car rolls out of the wash bay
constexpr Vec3 kMechanicUnderCar{0, -2, 0.5f};  ///< under the raised car
constexpr Vec3 kAfterRepair{0, -2, -5};         ///< off the lifts and out of the bay
constexpr const char* kHigherPriceNotice =
    "Now You Can Demand even more for this Car Use your Computer to update car price";

struct BodyPaint {
    std::string_view name;
    Color colour;
};
constexpr std::array<BodyPaint, 6> kBodyPaints = {{
    {"Green", {0, 1, 0, 1}},
    {"Red", {1, 0, 0, 1}},
    {"Yellow", {1, 0.92156863f, 0.015686275f, 1}},
    {"Blue", {0, 0, 1, 1}},
    {"Black", {0, 0, 0, 1}},
    {"Gray", {0.5f, 0.5f, 0.5f, 1}},
}};

// The notice that a serviced car may now be listed higher: its text, and a flash of its second child.
void WriteHigherPriceNotice(UI_Manager& ui) {
    SceneObject* notice = ui.SaleAtHighPrice.Get();
    if (!notice) return;
    if (SceneObject* box = notice->Child(0))
        if (SceneObject* line = box->Child(0))
            if (auto* text = line->Get<UiText>()) text->Text = kHigherPriceNotice;
    if (SceneObject* flash = notice->Child(1)) {
        flash->SetActive(false);
        flash->SetActive(true);
    }
}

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
    // Ad layer: the connectivity check, then native banner off and standard banner on, as in the main menu.
    // Skipped: the game has no ad controller.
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
    if (auto* inventory = CarInventory::Instance.Get(); inventory && !inventory->carList.empty())
        CallRepeating("SpawnBuyerNearPlayer", kBuyerFirstAttempt, kBuyerInterval);
    PlacePlayerAtDesiredLocation();
    // A skip during the intro runs the start-up now; the one still scheduled for the intro's end must not run it
    // a second time.
    CancelCalls("SetAtStart");
    if (!Prefs().HasKey(kFirstVisitKey) && ui) Show(ui->InstructionsPanel, true);
    Prefs().SetInt(kFirstVisitKey, 2);
    Prefs().Save();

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
    int value = static_cast<int>(location);
    if (value >= 0 && value < static_cast<int>(kArrivalSpot.size())) {
        std::size_t spot = static_cast<std::size_t>(kArrivalSpot[static_cast<std::size_t>(value)]);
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

void GameManager::TurnOnVehicle() {
    SceneObject* car = CarInHand("TurnOnVehicle");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (SceneObject* marker = CarPosatTestDrive.Get()) marker->SetPose(car->Position(), car->Rotation());
    if (auto* entity = car->Get<CarEntity>()) entity->parked = false;
    if (ui) Show(ui->TurnToFPSBtn, true);
    ShowChild(*car, CarEntity::kSellerFigure, false);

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

    // Nobody waits at a car that drives off. The buyers keep their place in BuyersSpawned until the next load.
    BuyersArray.clear();
    for (SceneObject* buyer : GetScene().FindAllByTag("Buyer")) {
        BuyersArray.push_back(buyer->SelfRef());
        GetScene().Destroy(*buyer);
    }
    CancelCalls("SpawnBuyerNearPlayer");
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
        // Leaving the car twice (the get-out button and the race's) must not start a second spawner.
        CancelCalls("SpawnBuyerNearPlayer");
        CallRepeating("SpawnBuyerNearPlayer", kBuyerFirstAttempt, kBuyerInterval);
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

// The offer is a rewarded video of the ad controller, which pays through GiveCoinsAfterAdSuccessful; none yet.
void GameManager::WatchVideoToGet1000Cash() {}

void GameManager::GiveCoinsAfterAdSuccessful() {
    RewardCoinsGameplay = false;
    if (auto* wallet = GetScene().FindComponent<PlayerWallet>())
        wallet->AddMoney(kRewardCash);
    else
        Logger().Error(
            "GiveCoinsAfterAdSuccessful: the scene has no PlayerWallet; the 1000 cash of the video are lost");
}

// One attempt. Every attempt past the cap counts, whether it sends a buyer or not: a car driven off its bay, or no
// car at all, still holds a place until a buyer leaves or the scene is loaded again.
void GameManager::SpawnBuyerNearPlayer() {
    if (BuyersSpawned > kBuyerLimit - 1) {
        Logger().Error("Limit Reached");
        return;
    }
    ++BuyersSpawned;
    CarInventory* inventory = CarInventory::Instance.Get();
    int owned = inventory ? static_cast<int>(inventory->carList.size()) : 0;
    if (owned == 0) return;
    BuyerSpawnBy = Rand().Range(0, owned);
    SceneObject* car = inventory->carList[static_cast<std::size_t>(BuyerSpawnBy)].CarTemplate.Get();
    auto* entity = car ? car->Get<CarEntity>() : nullptr;
    if (!entity || !entity->parked) return;
    PersonToSpawn = car->SelfRef();
    Vec3 spot = GetRandomSpawnPosition();
    if (Buyers.empty()) {
        Logger().Error("GameManager.Buyers is empty: the GamePlay scene must give at least one buyer template");
        return;
    }
    buyerInt = Rand().Range(0, static_cast<int>(Buyers.size()));
    const SceneObject* look = Buyers[static_cast<std::size_t>(buyerInt)].Get();
    if (!look) {
        Logger().Error("GameManager.Buyers entry " + std::to_string(buyerInt) + " is empty: no buyer came");
        return;
    }
    // Facing the car; a buyer standing at the car's own spot keeps the plain orientation.
    GetScene().Instantiate(*look, spot, Quat::LookRotation(car->Position() - spot, Vec3::Up()));
}

// Side 0 is the car's forward plus world -z, not the car's back: zero for a car facing +z, twice the length for one
// facing -z. Buyers have always stood there, and the two other sides are the car's left and right.
Vec3 GameManager::GetRandomSpawnPosition() {
    SceneObject* car = PersonToSpawn.Get();
    if (!car) return {};
    Vec3 forward = car->Forward();
    Vec3 right = car->Right();
    int side = Rand().Range(0, 3);
    while (side == lastSpawnDirection) side = Rand().Range(0, 3);
    lastSpawnDirection = side;
    Vec3 offset = side == 0 ? forward + Vec3{0, 0, -1} : side == 1 ? -right : right;
    float distance = Rand().Range(kBuyerNearest, kBuyerFarthest);
    return car->Position() + offset * distance;
}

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
    auto stop = std::find_if(kBusStops.begin(), kBusStops.end(), [&](const BusStop& s) { return s.place == Place; });
    if (stop != kBusStops.end()) {
        TravelPanels();
        if (ui && stop->panel < ui->TravelPanels.size()) Show(ui->TravelPanels[stop->panel], true);
        location = stop->location;
    } else {
        Logger().Error("RideBusTo: \"" + Place +
                       "\" is no bus destination (Office, MarketPlace, NeighbourHood, Auction, RaceCourse, JunkYard):"
                       " the bus comes back to where it started");
    }
    if (ui) Show(ui->TravelingPanel, true);
    if (PlayerWallet* wallet = PlayerWallet::Instance.Get()) {
        wallet->Balance -= kBusFare;
        wallet->SaveBalance();
    }
    CallLater("CallLoad", kTravelCover);
    // Ad layer (banners, "BusRide_Traveling_Ad_Active", "BusRideButton_Booked_Traveling"): no ad controller yet.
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
    // Ad layer (banners, "CarArrived_SavingData_Ad_Active", "CarArrivedAtOffice_SavingData"): no ad controller yet.
}

// Free, and not part of the saved car: the paint lasts until the play scene is loaded again.
void GameManager::PaintThisCar(std::string Coloris) {
    auto paint =
        std::find_if(kBodyPaints.begin(), kBodyPaints.end(), [&](const BodyPaint& p) { return p.name == Coloris; });
    if (paint == kBodyPaints.end()) return;
    CarController* driven = GetEngine().Service<VehicleSettings>().ActivePlayerVehicle().Get();
    auto* entity = driven ? driven->Owner().Get<CarEntity>() : nullptr;
    if (!entity || !entity->CarMat) {
        Logger().Error("PaintThisCar " + Coloris + ": no car of the player's is being driven; nothing is painted");
        return;
    }
    entity->CarMat->MainColor = paint->colour;
}

void GameManager::TurnOnCarWash() {
    SceneObject* car = CarInHand("TurnOnCarWash");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) Show(ui->BasePanel, false);
    car->SetActive(false);
    if (SceneObject* bay = CarWashPos.Get()) car->SetPose(bay->Position(), bay->Rotation());
    car->SetActive(true);
    if (ui) {
        Show(ui->VehicleCanvasObj, false);
        ShowWithFirstChild(ui->CarWashUI);
    }
    Show(CarWashCam, true);
    Show(VehicleCamera, false);
    // Kinematic and straight back: the body forgets the speed it came in with.
    if (auto* body = car->Get<RigidBody>()) {
        body->SetKinematic(true);
        body->SetKinematic(false);
    }
}

void GameManager::TurnOnWashSpray() {
    Show(WashSpray, true);
}

void GameManager::TurnOnWashBrush() {
    for (const auto& brush : WashBrush)
        if (auto* tween = brush ? brush->Get<Tween>() : nullptr) tween->Play();
    ScheduleWashEnd(kBrushWashSeconds);
}

void GameManager::TurnOffCarWash() {
    float length = 0;
    if (SceneObject* cutScene = CarWashCutScene.Get())
        if (auto* timeline = cutScene->Get<TimelinePlayer>()) length = timeline->Duration;
    ScheduleWashEnd(length);
}

// One wash is paid once: brushes and the cut-scene both ending it, or a second press, must not charge again.
void GameManager::ScheduleWashEnd(float delay) {
    if (HasPendingCall("CarWash")) return;
    CallLater("CarWash", delay);
}

void GameManager::CarWash() {
    SceneObject* car = CarInHand("CarWash");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    PreferencesStore::Scope commit(Prefs());  // the charge and the clean car land together
    Charge(kWashPrice);
    if (ui) Show(ui->VehicleCanvasObj, true);
    Show(VehicleCamera, true);
    Show(CarWashCutScene, false);
    if (ui) {
        Show(ui->BasePanel, true);
        Show(ui->CutScenePanel, false);
        Show(ui->SaleAtHighPrice, true);
        WriteHigherPriceNotice(*ui);
    }
    Prefs().SetString(CarKey(*car) + "Dirty", "No");
    ShowChild(*car, CarEntity::kDirtLook, false);
    car->SetPosition(car->Position() + kAfterWash);
    Show(CarWashCam, false);
    if (ui) Show(ui->CarWashUI, false);
    for (const auto& brush : WashBrush)
        if (auto* tween = brush ? brush->Get<Tween>() : nullptr) tween->Pause();
    Show(WashSpray, false);
}

void GameManager::RepairThisCar() {
    SceneObject* car = CarInHand("RepairThisCar");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) ShowWithFirstChild(ui->CarRepairUI);
    Show(VehicleCamera, false);
    if (ui) Show(ui->VehicleCanvasObj, false);
    Show(CarRepairCam, true);
    car->SetActive(false);
    if (SceneObject* bay = RepairPos.Get()) car->SetPose(bay->Position(), bay->Rotation());
    car->SetActive(true);
    if (auto* controller = car->Get<CarController>()) {
        controller->StopEngine();
        controller->SetEnabled(false);
    }
    // A solid top on each lift, so the lifts carry the car as they rise.
    for (const auto& lifter : Lifters) {
        SceneObject* lift = lifter.Get();
        if (!lift) continue;
        auto& top = lift->Add<Collider>();
        top.Shape = Collider::Kind::Box;
        if (auto* mesh = lift->Get<MeshRenderer>()) top.Size = mesh->Size;
    }
}

void GameManager::LiftCar() {
    for (const auto& lifter : Lifters)
        if (auto* tween = lifter ? lifter->Get<Tween>() : nullptr) tween->Play();
}

void GameManager::RepairCarNow() {
    // The mechanic is at work: a second press would lose where he stood and charge again for one repair.
    if (HasPendingCall("RepairedCar")) return;
    SceneObject* car = CarInHand("RepairCarNow");
    if (!car) return;
    if (AnimationController* mechanic = RepairMan.Get()) {
        SceneObject& man = mechanic->Owner();
        Pos = man.Position();
        man.SetPosition(car->Position() + kMechanicUnderCar);
        Vec3 heading = car->Rotation().EulerDegrees();
        man.SetRotation(Quat::Euler(heading.x, heading.y + 180, heading.z));
        mechanic->SetBool("Repair", true);
    }
    Show(RepairPartile, true);
    CallLater("RepairedCar", kRepairSeconds);
}

void GameManager::RepairedCar() {
    SceneObject* car = CarInHand("RepairedCar");
    if (!car) return;
    UI_Manager* ui = UI_Manager::Instance.Get();
    PreferencesStore::Scope commit(Prefs());  // the charge and the repaired car land together
    Show(RepairPartile, false);
    // "Yes" under the repair key means repaired.
    Prefs().SetString(CarKey(*car) + "Damaged", "Yes");
    if (auto* entity = car->Get<CarEntity>()) entity->Damaged = false;
    ShowChild(*car, CarEntity::kDamageLook, false);
    if (ui) Show(ui->RepairCarBtn, false);
    car->SetPosition(car->Position() + kAfterRepair);
    AnimationController* mechanic = RepairMan.Get();
    if (mechanic) mechanic->Owner().SetPosition(Pos);
    Charge(kRepairPrice);
    auto* controller = car->Get<CarController>();
    if (controller) controller->SetEnabled(true);
    Show(CarRepairCam, false);
    Show(VehicleCamera, true);
    if (ui) {
        Show(ui->VehicleCanvasObj, true);
        WriteHigherPriceNotice(*ui);
        Show(ui->SaleAtHighPrice, true);
        // The repair screen goes with the repair: its buttons would otherwise send the mechanic after the car.
        Show(ui->CarRepairUI, false);
    }
    if (controller) controller->StartEngine();
    if (mechanic) mechanic->SetBool("Repair", false);
    for (const auto& lifter : Lifters)
        if (auto* tween = lifter ? lifter->Get<Tween>() : nullptr) tween->Rewind();
}

// Services are charged without a balance check; the wallet stores a shortfall as 0.
void GameManager::Charge(float price) {
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    if (!wallet) {
        Logger().Error("GameManager: the scene has no PlayerWallet to charge " + AmountText(price) + " to");
        return;
    }
    wallet->Balance -= price;
    wallet->SaveBalance();
}

// The serviced car's saved condition goes under its own id: the car whose look has just changed.
std::string GameManager::CarKey(const SceneObject& car) const {
    if (auto* entity = car.Get<CarEntity>()) return entity->CarID;
    CarInventory* inventory = CarInventory::Instance.Get();
    return inventory ? inventory->ActualID : std::string();
}

}  // namespace carlot
