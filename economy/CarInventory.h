#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "economy/Books.h"
#include "platform/core/Reflection.h"
#include "platform/math/Math.h"

namespace carlot {

class CarEntity;

// The cars the player owns and the car currently looked at or traded. The owned cars are a list of records saved
// whole as one JSON text after every change and loaded when play begins; each record finds its car object in the
// scene again by id, and the owned cars are parked in their slots. The per-car preference keys say whether a car is
// owned (the id: 2 owned, 0 sold), repaired (id + "Damaged": "Yes") or dirty (id + "Dirty": "Yes" / "No").
class CarInventory : public Component {
    CARLOT_COMPONENT(CarInventory)
public:
    // One owned car, as the saved list keeps it.
    struct Car {
        std::string id;  ///< CarEntity.CarID of its car object
        std::string name;
        std::string model;
        int year = 0;
        float price = 0;               ///< the asking price it is listed at; starts as the price paid
        Ref<SceneObject> CarTemplate;  ///< its car object, found again by id after loading
    };
    class CarManager;

    static Ref<CarInventory> Instance;
    // What the ownership key under a car's id holds; a car never owned has none.
    static constexpr int kOwned = 2;
    static constexpr int kSold = 0;
    static constexpr std::string_view kCustomPriceKey = "Custom";  ///< the last price typed in any price field
    Ref<SceneObject> MoneyEmoji;                                   ///< shown after a sale

    // The current car: the one the player stands at, drives, chats about or bids on.
    std::string ActualID;
    std::string ActualName;
    std::string ActualModel;
    int ActualYear = 0;
    int TotalCars = 0;          ///< owned cars, counted beside the list: set on load, +1 per purchase, -1 per sale
    float ActualPrice = 0;      ///< the price on the table for the current car; changed only by SetActualPrice()
    float LowestPrice = 0;      ///< the lowest price the seller accepts
    float CustomizedPrice = 0;  ///< the last price the player typed

    std::vector<Ref<SceneObject>> AllCars;  ///< every car object of the world, each with a CarEntity
    std::vector<Car> carList;               ///< the owned cars in order of acquisition
    static const std::string CAR_LIST_KEY;
    static const std::string CAR_LIST_BACKUP_KEY;  ///< where an unreadable saved list is kept for recovery

    // The saved list. Loading takes each record as a plain record: a member missing or of the wrong kind keeps its
    // default, a price missing, unusable or outside 0 to 10,000,000 takes the car's catalogue price, a record without
    // a usable id or with the id of an earlier record is left out, each fault with a log line. Only a text that is
    // not JSON, or not an object whose "list" is a list, is set aside under CAR_LIST_BACKUP_KEY; the list is then
    // rebuilt from the cars whose ownership keys say owned, each at its catalogue price, and saved.
    void LoadCars();
    void SaveCars();
    // Appends the highlighted car under these details and saves; counting and duplicate checks are the caller's.
    void AddCar(std::string carId, std::string name, std::string model, int year, float price);
    void AssignCarTemplates();
    void RepositionAllBoughtVehicles();
    void ResetData();  ///< forgets the list; TotalCars and the per-car keys stay
    void TurnOffAllCars();

    // Price rules of the current car and of the owned car selected on the office computer.
    // The one way a price goes on the table: the seller's, the listing price, one agreed by haggling or the last
    // auction bid. A price that is not a finite amount is refused and the one on the table stays.
    void SetActualPrice(float price);
    void AssignCarPrice();
    void SetPriceBW();
    void ChangePrice();
    void ChangePriceForPurchaseBargin();
    void ChangePriceForSaleBargin();

    // Trading the current car: buying it from its seller or at auction, selling it to the buyer at hand, and the
    // map route from it. Each trade is one durable commit: after a crash the store holds the state before the trade
    // or after it, never the cash without the car or the car without the cash.
    void TryToPurchaseCar();
    void SellCar();
    void BuyCarinAuction();
    void GoToRaceCourt(std::string Location);  ///< "Home" (the office) or "RaceCourt"

    // Every owned car needs a parking slot at the office: with none free, nothing can be bought, from a seller or at
    // the auction. Cars of an older save beyond the slots stand in the overflow row and count as taking room.
    static constexpr std::string_view kLotFullNotice = "Your lot is full: sell a car first";
    bool HasFreeSlot() const;
    void ShowLotFull(std::string_view action) const;  ///< the notice, and a log line naming the refused action

    void OnCreated() override;
    void OnFirstFrame() override;

private:
    const CarEntity* FirstCarWithId(std::string_view id) const;  ///< in AllCars
    std::vector<Car> CarsMarkedOwned() const;
    bool CanBuy(std::string_view action) const;
    void PayAndRecord(Books::Kind kind);
    void CountPurchase();
    Car* ComputerSelectedCar(std::string_view action);
    void ShowCardPrice(float price);
    void CloseBarginPanel();
};

// Copies of the cars the game can place on demand, by id.
class CarInventory::CarManager : public Component {
    CARLOT_COMPONENT(CarManager)
public:
    struct CarTemplateEntry {
        std::string id;
        Ref<SceneObject> carTemplate;  ///< a template object, copied into the scene
    };

    std::vector<CarTemplateEntry> carTemplates;

    // A copy of the first template with this id at the pose, or none (with a log line) when no entry has the id.
    Ref<SceneObject> InstantiateCarById(std::string_view id, Vec3 position, Quat rotation);
};

// The saved form of a car: {"id", "name", "model", "year", "price", "CarTemplate": {"instanceID": N}} in that
// order, where N names the car object only within this run and is never read back (loading finds cars by id).
std::string SavedText(const CarInventory::Car& car);

// A car record prints on the console in its saved form.
template <>
struct ValueText<CarInventory::Car> {
    static constexpr bool Parsable = true;
    static std::string Print(const CarInventory::Car& car) { return SavedText(car); }
    static std::string Parse(std::string_view text, CarInventory::Car& car, Scene& scene);
};

}  // namespace carlot
