#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "economy/Books.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"
#include "platform/math/Math.h"
#include "platform/visuals/Material.h"

namespace carlot {

class AiCarController;
class AnimationController;
class DrivingCamera;
class FramingCamera;
class MeshRenderer;
class MinimapRenderer;
class RouteLine;

// The controller of the play scene. It holds everything in the city that game code moves or switches, the
// "highlighted" car, buyer, seller and street racer that the player is dealing with, and where the player is.
// A change of location never moves the player across the map: it stores the new location and loads the play scene
// again, and every load runs the same start-up here: the walker at the location's arrival spot, the walking HUD, the
// play music, buyers scheduled, the next sky, fresh paint on the street racers' cars. The very first play shows the
// intro cut-scene before the start-up and the instructions after it.
//
// The player is always walking, driving (freely or on a 30 s test drive) or sitting at the office computer, and
// every switch between these is one operation here. While the player walks, buyers come to the parked owned cars;
// the bus and a car driven to the office end in a reload at the new location; the paint platform, car wash and
// repair bay service the car being driven.
//
// Street racers challenge the player to a drag race for a bet: the player's own car against a computer-driven one,
// after a count-down, with the stake won or lost at the finish line.
//
// One class, defined in one file per area: GameManager.cpp (start-up and locations, the reflection table, what the
// areas share), GameManagerModes.cpp, GameManagerBuyers.cpp, GameManagerServices.cpp, GameManagerTravel.cpp,
// GameManagerRace.cpp.
class GameManager : public Component {
    CARLOT_COMPONENT(GameManager)
public:
    static constexpr float kBusFare = 10;  ///< every bus ride
    enum class CurrentLocation : std::int32_t {
        Office = 0,
        MarketPlace = 1,
        Auction = 2,
        NeighbourHood = 3,
        JunkYard = 4,
        RaceCourse = 5,
    };

    // Kept by the class, not the scene: they carry over every reload of the play scene, never into the store.
    static Ref<GameManager> Instance;
    static CurrentLocation location;  ///< where the player is; Office when the game starts

    // Scene settings.
    std::vector<std::shared_ptr<Material>> SkyBoxes;  ///< one per start-up, in rotation
    Ref<MinimapRenderer> MiniMap;
    std::vector<Ref<SceneObject>> RaceIntroCams;  ///< the race count-down cameras, 0 to 3
    Ref<DrivingCamera> VehicleCamera;
    Ref<SceneObject> Computer_Camera;
    Ref<SceneObject> FPS_Character;  ///< the walker
    Ref<SceneObject> CarRepairCam;
    Ref<SceneObject> CarWashCam;
    Ref<SceneObject> RaceFinishCam;
    Ref<FramingCamera> RaceOfferCam;  ///< on while a racer's challenge is open, looking at him and his car
    // Arrival spots, in the order of the bus destinations: Office, MarketPlace, NeighbourHood, Auction, RaceCourse,
    // JunkYard (not the order of CurrentLocation).
    std::vector<Ref<SceneObject>> FPS_Positons;
    Ref<SceneObject> CarWashPos;
    Ref<SceneObject> AfterRacePos;
    Ref<SceneObject> CarPosatTestDrive;    ///< remembers the car's pose when driving starts
    std::vector<Ref<SceneObject>> Buyers;  ///< buyer templates
    Ref<SceneObject> Door;                 ///< the office door leaf
    std::vector<Ref<SceneObject>> Lifters;
    Ref<SceneObject> WashSpray;
    std::vector<Ref<SceneObject>> WashBrush;
    Ref<AnimationController> RepairMan;
    Ref<SceneObject> RepairPos;
    Ref<SceneObject> RepairPartile;
    std::vector<Ref<SceneObject>> BoughtCarPos;    ///< parking slots, one per owned car in list order
    std::vector<Ref<SceneObject>> OverflowCarPos;  ///< beside the lot: where owned cars beyond the slots stand
    Ref<AiCarController> EnemyCar;
    std::vector<std::shared_ptr<Material>> EnemyCarMat;  ///< paints of the street racers' cars and the opponent
    Ref<SceneObject> RacePlayerPos;
    Ref<RouteLine> RouteToHome;
    Ref<SceneObject> OfficeCheckPoint;
    Ref<SceneObject> IntroCutScene;  ///< carries a TimelinePlayer
    Ref<SceneObject> CarWashCutScene;
    Ref<SceneObject> RacePath;  ///< the race track set, finish line included
    Ref<MeshRenderer> RaceCarMesh;
    Ref<SceneObject> RouteToGoHome;
    Ref<SceneObject> RouteToGoRaceCourt;
    Ref<SceneObject> RaceCarPosForAI;

    // What the player is dealing with, handed between the subsystems.
    static constexpr int kTalkingToBuyer = 2;   ///< BuyerSeller after touching a buyer
    static constexpr int kTalkingToSeller = 3;  ///< BuyerSeller after touching a seller
    Ref<SceneObject> HighlightedCar;
    Ref<SceneObject> HighlightedBuyer;
    Ref<SceneObject> HighlightedSeller;
    Ref<SceneObject> HighlightedRacer;
    int BuyerSeller = 0;  ///< who was touched last: kTalkingToBuyer or kTalkingToSeller
    int ComputerListIndex = 0;
    int BuyersSpawned = 0;  ///< buyers counted in the street: raised by each attempt, lowered by BuyerLeaves()
    int MatNum = 0;
    int RaceBetValue = 0;
    bool Enemywon = false;
    bool playerWon = false;
    bool CompleteCalled = false;
    bool RewardCoinsGameplay = false;  ///< a rewarded video for cash is pending

    // Start-up and locations.
    void SetAtStart();
    void PlacePlayerAtDesiredLocation();
    void EnemyCarPaint();
    static void ChangeLocation(int newLocation);
    void CallLoad();

    // Player modes: walking, driving the highlighted car, a 30 s test drive, the office computer. Every switch acts
    // on HighlightedCar, which the car's contact sets before its button can be pressed.
    void TurnOnVehicle();
    void TurnOnTestDrive();
    void RidePurchasedCar();
    void TurnOnFPS();
    void OffAfterKill();
    void TurnOnSeller();
    void RecoverCar();  ///< the "Recover car" control: the car in hand upright on the nearest road
    void TurnONOffDoor();
    void TurnONComputer();
    void TurnOffComputer();
    void ComputerStats();
    void ChangeComputerStats(std::string Txt);  ///< "Next" or "Previous"
    void ShowLoanOffer();                       ///< the computer's loan button, while a loan is offered
    void TakeLoan();
    void WatchVideoToGet1000Cash();
    void GiveCoinsAfterAdSuccessful();

    // Buyers: one attempt every 15 s while the player walks, at most two counted at a time.
    void SpawnBuyerNearPlayer();
    // The ways a buyer leaves the street. One who gives up waiting, is sold to or is sent off from the chat frees
    // its place in BuyersSpawned; those sent away when the player starts driving keep theirs until the next load.
    enum class BuyerExit { GaveUp, Sold, LeftChat, DroveOff };
    // Every way out ends here, and a buyer is counted once, by the first way it takes, whichever others follow in
    // whatever order and frame. A buyer already gone counts nothing.
    void BuyerLeaves(const Ref<SceneObject>& buyer, BuyerExit exit);

    // Bus travel and arrival at the office: a 5 s cover, then the play scene again at the new location.
    void TravelPanels();
    void RideBusTo(std::string Place);
    void SaveDataOnOfficeArrival();

    // Car services for the car being driven: paint (free), wash and repair (1000 each).
    void PaintThisCar(std::string Coloris);
    void TurnOnCarWash();
    void TurnOnWashSpray();
    void TurnOnWashBrush();
    void TurnOffCarWash();
    void CarWash();
    void RepairThisCar();
    void LiftCar();
    void RepairCarNow();
    void RepairedCar();

    // Drag races. The challenge of the racer just touched; the start with its count-down, cameras, lights and
    // sounds; the race until the player's car crosses the finish line; the payout or the loss, and the way back.
    // The stake is not held while racing: cash moves only at the finish.
    void OfferRace();
    void DeclineRace();
    void StartRace();
    Sequence RaceStart();
    Sequence PlayCountDown();
    void resetAllCars();
    void CompletedRace();
    Sequence OnRaceCompelete();

    void OnCreated() override;
    void OnFirstFrame() override;

    // The next sky's index, for tests and the console; ResetStatics() puts the class back as a fresh run has it.
    static int SkyBoxIndex() { return SkyBoxInt; }
    static void ResetStatics();

private:
    static int SkyBoxInt;  ///< the sky of the next start-up

    bool TestDrive = false;  ///< the current drive is a timed test drive
    std::vector<Ref<SceneObject>> BuyersArray;
    int paint = 0;
    int CarToPaint = 0;
    Ref<SceneObject> PersonToSpawn;              ///< the car the next buyer comes to
    int lastSpawnDirection = -1;                 ///< side of the last buyer, 0 to 2; -1 before the first
    int BuyerSpawnBy = 0;                        ///< entry of the owned-car list picked last
    int buyerInt = 0;                            ///< buyer template picked last
    std::vector<Ref<SceneObject>> m_buyersGone;  ///< buyers that have taken a way out and are not destroyed yet
    Vec3 Pos;                                    ///< where the mechanic stood before going under the car

    SceneObject* CarInHand(std::string_view action);
    void Charge(float price, Books::Kind kind, const SceneObject* car);  ///< car: the one serviced, or none

    void ScheduleBuyers();
    void SendBuyersAway();
    Vec3 GetRandomSpawnPosition();

    void ScheduleWashEnd(float delay);
    std::string CarKey(const SceneObject& car) const;

    bool m_raceUnderway = false;  ///< from an accepted challenge to the result of the race
    SceneObject* OwnedRaceCar();
    void SetDrivingFarClip(float metres);
    void EndRaceStart();
    void LookAtRacer(const SceneObject& racer);
};

}  // namespace carlot
