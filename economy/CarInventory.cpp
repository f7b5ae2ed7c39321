#include "economy/CarInventory.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

#include "ads/AdMoment.h"
#include "auction/AuctionManager.h"
#include "economy/CarCatalogue.h"
#include "economy/CarEntity.h"
#include "economy/Career.h"
#include "economy/Loan.h"
#include "economy/PlayerWallet.h"
#include "economy/SerializableList.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Singleton.h"
#include "platform/core/ValueText.h"
#include "platform/minimap/RouteLine.h"
#include "platform/store/Json.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiText.h"
#include "world/GameManager.h"

namespace carlot {

Ref<CarInventory> CarInventory::Instance;
const std::string CarInventory::CAR_LIST_KEY = "CarList";
const std::string CarInventory::CAR_LIST_BACKUP_KEY = "CarList.unreadable";

CARLOT_REFLECT(CarInventory, FIELD(Instance), FIELD(MoneyEmoji), FIELD(ActualID), FIELD(ActualName), FIELD(ActualModel),
               FIELD(ActualYear), FIELD(TotalCars), FIELD(ActualPrice), FIELD(LowestPrice), FIELD(CustomizedPrice),
               FIELD(AllCars), FIELD(carList), FIELD(CAR_LIST_KEY), FIELD(CAR_LIST_BACKUP_KEY), OP(LoadCars),
               OP(SaveCars), OP(AssignCarTemplates), OP(RepositionAllBoughtVehicles), OP(ResetData), OP(TurnOffAllCars),
               OP(SetActualPrice), OP(AssignCarPrice), OP(SetPriceBW), OP(ChangePrice),
               OP(ChangePriceForPurchaseBargin), OP(ChangePriceForSaleBargin), OP(TryToPurchaseCar), OP(SellCar),
               OP(BuyCarinAuction), OP(GoToRaceCourt));

CARLOT_REFLECT_AS(CarInventory::CarManager, "CarInventory.CarManager", FIELD(carTemplates));

namespace {

constexpr float kListingBand = 1.5f;

// The top of an owned car's listing band: half again its listing price, but never past the price a saved list may
// hold, so a listing the player sets is one the next start reads back.
float HighestListing(float price) {
    return std::min(price * kListingBand, CarCatalogue::kHighestPrice);
}

// Numbers for the car objects of one run, handed out in the order cars are first saved, so a run's saved text is
// the same every time it is replayed. They name an object only while it lives; loading never reads them.
class SavedObjectIds {
public:
    explicit SavedObjectIds(Engine&) {}

    int Of(SceneObject& object) {
        auto& entry = m_ids[&object];
        if (entry.second == 0 || entry.first.lock().get() != &object) entry = {object.weak_from_this(), m_next++};
        return entry.second;
    }

private:
    std::unordered_map<const SceneObject*, std::pair<std::weak_ptr<SceneObject>, int>> m_ids;
    int m_next = 1;
};

int InstanceIdOf(const Ref<SceneObject>& ref) {
    SceneObject* object = ref.Get();
    if (!object) return 0;
    return object->GetScene().GetEngine().Service<SavedObjectIds>().Of(*object);
}

// The saved form of a car. The reference to its object is written as the object's number in this run.
void WriteCar(JsonWriter& out, const CarInventory::Car& car) {
    out.BeginObject();
    out.Key("id").Text(car.id);
    out.Key("name").Text(car.name);
    out.Key("model").Text(car.model);
    out.Key("year").Int(car.year);
    out.Key("price").Float(car.price);
    out.Key("CarTemplate").BeginObject().Key("instanceID").Int(InstanceIdOf(car.CarTemplate)).EndObject();
    out.EndObject();
}

// The saved form of the owned-car list: a SerializableList of Car, {"list": [...]}. The list is saved after every
// change, so it is written straight into one string sized for it.
std::string SavedListText(const std::vector<CarInventory::Car>& cars) {
    JsonWriter out;
    out.Reserve(16 + cars.size() * 128);
    SerializableList<CarInventory::Car>::Write(out, cars, WriteCar);
    return out.Take();
}

// Reads one saved car, as a plain record: a member that is missing keeps its default, and so does one of another
// kind (a year that is not a whole number within an int is one), recorded on the document. A record without a usable
// id names no car and is nothing. The price is cash that enters the game: one that is missing, not a finite float, or
// outside 0 to CarCatalogue::kHighestPrice is recorded too, and the car takes `catalogue(id)`, its catalogue price,
// when it has one (else 0). After each read that may have recorded a fault, `noted` is told what then happens to the
// record. CarTemplate is not read: the object is found again by id.
template <class Noted, class Catalogue>
std::optional<CarInventory::Car> ReadSavedCar(const JsonValue& record, Noted&& noted, Catalogue&& catalogue) {
    std::optional<std::string> id;
    if (record.Expect(JsonValue::Kind::Object)) {
        JsonValue idValue = record["id"];
        id = idValue.RequireText();
        if (id && id->empty()) {
            idValue.Problem("is empty");
            id.reset();
        }
    }
    if (!id) {
        noted("the record is left out: " + record.Dump());
        return std::nullopt;
    }
    CarInventory::Car car;
    car.id = std::move(*id);
    const std::string named = "car " + record["id"].Dump();
    const std::string loaded = named + " is loaded with the default ";
    car.name = record["name"].Text();
    noted(loaded + "name, \"\"");
    car.model = record["model"].Text();
    noted(loaded + "model, \"\"");
    car.year = record["year"].Int();
    noted(loaded + "year, 0");
    JsonValue price = record["price"];
    std::optional<float> amount = price.RequireFloat();
    if (amount && !(*amount >= 0 && *amount <= CarCatalogue::kHighestPrice)) {
        price.Problem("expected an amount from 0 to 10000000, got " + price.Dump());
        amount.reset();
    }
    if (amount) {
        car.price = *amount;
    } else if (std::optional<float> listed = catalogue(car.id)) {
        car.price = *listed;
        noted(named + " is loaded at its catalogue price, " + AmountText(car.price));
    } else {
        noted(loaded + "price, 0 (no car in the world has its id)");
    }
    return car;
}
}  // namespace

std::string SavedText(const CarInventory::Car& car) {
    JsonWriter out;
    WriteCar(out, car);
    return out.Take();
}

std::string ValueText<CarInventory::Car>::Parse(std::string_view text, CarInventory::Car& car, Scene&) {
    JsonDocument document = JsonDocument::Parse(text, "");
    if (!document.Ok()) return "not a car record: " + document.Error();
    // A record typed on the console is refused with any fault, so it never needs the catalogue's price.
    std::optional<CarInventory::Car> read = ReadSavedCar(
        document.Root(), [](const std::string&) {}, [](std::string_view) { return std::optional<float>(); });
    if (!read || !document.Problems().empty()) {
        std::string faults;
        for (const auto& fault : document.Problems()) faults += (faults.empty() ? "" : "; ") + fault;
        return "not a car record: " + faults;
    }
    car = std::move(*read);
    return {};
}

void CarInventory::OnCreated() {
    singleton::RegisterIfNone(Instance, *this);
    // The play start-up counts the owned cars on its own first frame, so the list must be loaded before it; a scene
    // that orders the inventory itself keeps its order.
    if (GetScene().FirstFrameOrder(*this) == 0) GetScene().SetFirstFrameOrder(Type().name, -1);
}

void CarInventory::OnFirstFrame() {
    LoadCars();
}

void CarInventory::LoadCars() {
    PreferencesStore& prefs = Prefs();
    if (!prefs.HasKey(CAR_LIST_KEY)) return;

    std::string text = prefs.GetString(CAR_LIST_KEY);
    std::string problem;
    SerializableList<Car> loaded;
    if (prefs.KindOf(CAR_LIST_KEY) != PreferencesStore::Kind::Text) {
        problem = CAR_LIST_KEY + " is not stored as text";
    } else if (JsonDocument document = JsonDocument::Parse(text, CAR_LIST_KEY); !document.Ok()) {
        problem = CAR_LIST_KEY + " is " + document.Error();
    } else {
        // One faulty record costs that record or that member, never the player's other cars.
        auto noted = [&](const std::string& consequence) {
            document.ReportNew([&](const std::string& fault) { Logger().Error(fault + "; " + consequence); });
        };
        auto catalogue = [&](std::string_view id) -> std::optional<float> {
            const CarEntity* entity = FirstCarWithId(id);
            return entity ? std::optional<float>(entity->carPrice) : std::nullopt;
        };
        // One car is one record: a second record of an id would count the car twice, and selling it would leave
        // the other behind while its key says sold.
        std::unordered_map<std::string, std::string> firstOfId;
        std::string notAList = loaded.Read(document.Root(), [&](const JsonValue& record) -> std::optional<Car> {
            JsonValue id = record["id"];
            if (id.IsText()) {
                auto first = firstOfId.find(id.Text());
                if (first != firstOfId.end()) {
                    id.Problem(id.Dump() + " is already in the list at " + first->second);
                    noted("the record is left out: " + record.Dump());
                    return std::nullopt;
                }
            }
            std::optional<Car> car = ReadSavedCar(record, noted, catalogue);
            if (car) firstOfId.emplace(car->id, record.Path());
            return car;
        });
        if (!notAList.empty()) problem = CAR_LIST_KEY + " is not a list of owned cars (" + notAList + ")";
    }
    if (!problem.empty()) {
        // The player's cars must stay recoverable: the text is kept aside before any later save replaces it, and
        // the cars its ownership keys still call the player's are listed again.
        if (prefs.KindOf(CAR_LIST_KEY) == PreferencesStore::Kind::Text) {
            prefs.SetString(CAR_LIST_BACKUP_KEY, text);
            problem += ": kept as " + CAR_LIST_BACKUP_KEY;
        }
        carList = CarsMarkedOwned();
        TotalCars = static_cast<int>(carList.size());
        if (carList.empty()) {
            prefs.Flush();
            Logger().Error(problem + ", starting with no owned cars");
            return;
        }
        std::string rebuilt;
        for (const Car& car : carList) rebuilt += (rebuilt.empty() ? "" : ", ") + OutsideText(car.id);
        Logger().Error(problem + ", rebuilt from the cars marked owned, each at its catalogue price: " + rebuilt);
        SaveCars();  // the rebuilt list lands with the kept text, in one commit
    } else {
        carList = std::move(loaded.list);
        TotalCars = static_cast<int>(carList.size());
    }
    AssignCarTemplates();
    RepositionAllBoughtVehicles();
}

void CarInventory::SaveCars() {
    Prefs().SetString(CAR_LIST_KEY, SavedListText(carList));
    Prefs().Flush();
}

void CarInventory::AddCar(std::string carId, std::string name, std::string model, int year, float price) {
    Car car{std::move(carId), std::move(name), std::move(model), year, price, {}};
    if (GameManager* game = GameManager::Instance.Get()) car.CarTemplate = game->HighlightedCar;
    carList.push_back(std::move(car));
    SaveCars();
}

void CarInventory::AssignCarTemplates() {
    for (Car& car : carList) {
        bool found = false;
        for (const auto& candidate : AllCars) {
            SceneObject* object = candidate.Get();
            CarEntity* entity = object ? object->Get<CarEntity>() : nullptr;
            if (entity && entity->CarID == car.id) {
                car.CarTemplate = object->SelfRef();
                found = true;
                break;
            }
        }
        if (!found && !car.CarTemplate)
            Logger().Error("Owned car " + Quoted(car.id) + " matches no car in CarInventory.AllCars: kept in " +
                           CAR_LIST_KEY + ", not placed");
    }
}

void CarInventory::RepositionAllBoughtVehicles() {
    GameManager* game = GameManager::Instance.Get();
    std::size_t slots = game ? game->BoughtCarPos.size() : 0;
    // Slots go to the cars in list order; a record without a car object takes none, so every car that can be
    // placed is.
    std::size_t nextSlot = 0;
    std::size_t overflow = game ? game->OverflowCarPos.size() : 0;
    std::size_t nextOverflow = 0;
    for (const Car& owned : carList) {
        SceneObject* car = owned.CarTemplate.Get();
        if (!car) continue;  // reported when the templates were assigned
        SceneObject* slot = nullptr;
        while (!slot && nextSlot < slots) slot = game->BoughtCarPos[nextSlot++].Get();
        // A save from before the lot was kept to its slots may hold more cars: none is lost, the rest stand beside.
        while (!slot && nextOverflow < overflow) slot = game->OverflowCarPos[nextOverflow++].Get();
        if (slot) {
            car->SetPose(slot->Position(), slot->Rotation());
        } else {
            Logger().Error("No parking slot for owned car " + Quoted(owned.id) + " (GameManager.BoughtCarPos has " +
                           std::to_string(slots) + "): kept in " + CAR_LIST_KEY + ", left where it stands");
        }
        // The seller who stands beside a car for sale has nothing to sell once the car is the player's.
        if (SceneObject* seller = car->Child(0)) seller->SetActive(false);
    }
}

void CarInventory::ResetData() {
    carList.clear();
    if (Prefs().HasKey(CAR_LIST_KEY)) Prefs().DeleteKey(CAR_LIST_KEY);
}

void CarInventory::TurnOffAllCars() {
    for (const auto& car : AllCars)
        if (SceneObject* object = car.Get()) object->SetActive(false);
}

void CarInventory::SetActualPrice(float price) {
    if (!std::isfinite(price)) {
        Logger().Error("CarInventory: a price of " + AmountText(price) +
                       " is no amount of cash: the price on the table stays " + AmountText(ActualPrice));
        return;
    }
    ActualPrice = price;
}

void CarInventory::AssignCarPrice() {
    GameManager* game = GameManager::Instance.Get();
    SceneObject* highlighted = game ? game->HighlightedCar.Get() : nullptr;
    CarEntity* entity = highlighted ? highlighted->Get<CarEntity>() : nullptr;
    if (!entity) return;
    for (const Car& car : carList)
        if (car.id == entity->CarID) {
            SetActualPrice(car.price);
            return;
        }
}

void CarInventory::SetPriceBW() {
    Car* car = ComputerSelectedCar("SetPriceBW");
    if (!car) return;
    UI_Manager* hud = UI_Manager::Instance.Get();
    UiText* band = hud ? hud->ComputerScreenTextBWEdit.Get() : nullptr;
    if (!band) return;
    band->Text = "Set Price Between <color=#0DFF00>" + AmountText(car->price) + "</color> & <color=#0DFF00>" +
                 AmountText(HighestListing(car->price)) + "</color> To Sell Faster";
}

void CarInventory::ChangePrice() {
    CustomizedPrice = Prefs().GetFloat(kCustomPriceKey, 0.0f);
    Car* car = ComputerSelectedCar("ChangePrice");
    if (!car) return;
    float lowest = car->price;
    float highest = HighestListing(car->price);
    if (lowest <= CustomizedPrice && CustomizedPrice <= highest) {
        Logger().Error("Customized price is: " + AmountText(CustomizedPrice));
        Logger().Error("Actual Car Price price is: " + AmountText(highest));
        SetActualPrice(CustomizedPrice);
        car->price = ActualPrice;
        SaveCars();
        if (GameManager* game = GameManager::Instance.Get()) game->ComputerStats();
    } else {
        Logger().Error("Customized price in else: " + AmountText(CustomizedPrice));
        Logger().Error("Actual Car Price price in else: " + AmountText(highest));
        Logger().Error("Can Not Update");
        if (UI_Manager* hud = UI_Manager::Instance.Get()) Show(hud->ExceededAllowedPrice, true);
    }
    // Confirmed, the price field lets the keyboard go: the computer's own keys (U to stand up) work again.
    GetEngine().Service<UiFocus>().Release(false);
}

void CarInventory::ChangePriceForPurchaseBargin() {
    CustomizedPrice = Prefs().GetFloat(kCustomPriceKey, 0.0f);
    if (UI_Manager* hud = UI_Manager::Instance.Get()) hud->UserBargains(CustomizedPrice);
    if (CustomizedPrice >= LowestPrice) {
        SetActualPrice(CustomizedPrice);
        CloseBarginPanel();
        ShowCardPrice(ActualPrice);
    } else {
        CloseBarginPanel();
        Logger().Error("I don't wanna Sale to You");
    }
}

void CarInventory::ChangePriceForSaleBargin() {
    CustomizedPrice = Prefs().GetFloat(kCustomPriceKey, 0.0f);
    // The dialog answers against the seller's lowest price of the last car shown for buying; whatever it says, the
    // typed price goes on the table, and a buyer's offer is drawn from it.
    if (UI_Manager* hud = UI_Manager::Instance.Get()) hud->UserBargains(CustomizedPrice);
    SetActualPrice(CustomizedPrice);
    CloseBarginPanel();
    ShowCardPrice(ActualPrice);
}

// The price on the table is the seller's, or the one agreed by haggling. The ownership key, the cash and the list
// are written in that order, and land together when the purchase's scope ends.
void CarInventory::TryToPurchaseCar() {
    if (!CanBuy("TryToPurchaseCar")) return;
    UI_Manager* hud = UI_Manager::Instance.Get();
    if (PlayerWallet::Instance->Balance < ActualPrice) {
        if (hud) Show(hud->NotEnoughCashPanel, true);
        return;
    }
    PreferencesStore::Scope commit(Prefs());
    PayAndRecord(Books::Kind::Purchase);
    if (Career* career = Career::Instance.Get()) career->CarBought(ActualID, ActualPrice, false);
    GameManager* game = GameManager::Instance.Get();
    if (hud) {
        Show(hud->purchaseUI, false);
        Show(hud->SetDestinationAfterCarPurchase, true);
    }
    CountPurchase();
    if (game) {
        Show(game->OfficeCheckPoint, true);
        // The seller has sold the car: nobody stands beside it any more.
        if (SceneObject* car = game->HighlightedCar.Get()) ShowChild(*car, CarEntity::kSellerFigure, false);
    }
    if (hud) {
        Show(hud->ChatBtn, false);
        Show(hud->GoToOfficeBtn, true);
    }
    if (game) Show(game->FPS_Character, true);
    PlaceAdMoment(
        {BannerSwap::None, "CarPurchased_Ad_Active", AdType::INTERSTITIAL, "Gameplay_Car_" + ActualID + "_Purchased"});
}

// The sale is of the current car, the last one whose card was shown, at the buyer's offer.
void CarInventory::SellCar() {
    auto sold = std::find_if(carList.begin(), carList.end(), [&](const Car& car) { return car.id == ActualID; });
    if (sold == carList.end()) {
        Logger().Error("Car not found in inventory!");
        return;
    }
    UI_Manager* hud = UI_Manager::Instance.Get();
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    if (!wallet) {
        Logger().Error("SellCar: the scene has no PlayerWallet to pay into: " + ActualID + " is not sold");
        return;
    }
    const float offer = hud ? hud->offeredPrice : 0.0f;
    // An offer drawn from an extreme price on the table can be beyond any amount: the car is not given away for it.
    if (!wallet->CanAdd(offer)) {
        Logger().Error("SellCar: an offer of " + AmountText(offer) +
                       " is no amount of cash the wallet can take: " + ActualID + " is not sold");
        return;
    }
    PreferencesStore::Scope commit(Prefs());
    Prefs().SetInt(ActualID, kSold);
    wallet->NextChangeIs(Books::Kind::Sale, ActualID);
    wallet->AddMoney(offer);
    // The sale pays the whole offer; a loan's share comes off after it, as its own entry.
    if (const float owed = Loan::Owed(Prefs()); owed > 0) {
        const float repaid = Loan::Repayment(offer, owed);
        wallet->NextChangeIs(Books::Kind::Repayment, ActualID);
        wallet->DeductMoney(repaid);
        if (owed - repaid > 0)
            Prefs().SetFloat(Loan::kOwedKey, owed - repaid);
        else
            Prefs().DeleteKey(Loan::kOwedKey);
    }
    carList.erase(sold);
    SaveCars();
    if (Career* career = Career::Instance.Get()) career->CarSold(ActualID, offer);
    GameManager* game = GameManager::Instance.Get();
    if (game) {
        Show(game->HighlightedCar, false);
        // With the walker gone from the buyer (no highlighted buyer), that buyer stays where it is and so stays
        // counted; only a buyer that goes here is counted out.
        if (SceneObject* buyer = game->HighlightedBuyer.Get()) {
            game->BuyerLeaves(game->HighlightedBuyer, GameManager::BuyerExit::Sold);
            GetScene().Destroy(*buyer);
        }
    }
    if (hud) {
        hud->TurnOffAllPanels();
        Show(hud->FPS_Canvas, true);
        Show(hud->ChatBtn, false);
    }
    if (game) Show(game->FPS_Character, true);
    if (TotalCars > std::numeric_limits<int>::min()) TotalCars -= 1;  // the console may have set any count
    Show(MoneyEmoji, true);
    PlaceAdMoment({BannerSwap::None, "CarSold_Ad_Active", AdType::INTERSTITIAL, "Gameplay_Car_" + ActualID + "_Sold"});
}

// The auction sets the highlighted car and the final bid before it calls this, when the player holds the last bid.
// A lot won without the cash for it is lost: the auction stands still on its not-enough-cash panel until the player
// goes on from there.
void CarInventory::BuyCarinAuction() {
    if (!CanBuy("BuyCarinAuction")) return;
    AuctionManager* auction = AuctionManager::Instance.Get();
    if (PlayerWallet::Instance->Balance < ActualPrice) {
        if (auction) {
            Show(auction->NotEnoghCashPanel, true);
            GetEngine().Clock().TimeScale = 0;
        } else {
            Logger().Error("BuyCarinAuction: not enough cash for " + AmountText(ActualPrice) + "; nothing bought");
        }
        return;
    }
    PreferencesStore::Scope commit(Prefs());
    PayAndRecord(Books::Kind::AuctionPurchase);
    if (Career* career = Career::Instance.Get()) career->CarBought(ActualID, ActualPrice, true);
    CountPurchase();
    if (!auction) return;
    if (SceneObject* result = auction->ResultPanel()) result->SetActive(true);
    SetText(auction->PurchasedCarUI, "You Bought the Car in Auction");
    auction->BoughtACarInAuction = true;
    Show(auction->Emoji, true);
}

void CarInventory::GoToRaceCourt(std::string Location) {
    GameManager* game = GameManager::Instance.Get();
    if (!game) return;
    Ref<SceneObject> destination;
    if (Location == "Home") {
        destination = game->RouteToGoHome;
    } else if (Location == "RaceCourt") {
        destination = game->RouteToGoRaceCourt;
    } else {
        Logger().Error("GoToRaceCourt: no route to \"" + Location + "\" (the routes go to \"Home\" or \"RaceCourt\")");
        return;
    }
    RouteLine* route = game->RouteToHome.Get();
    if (!route) return;
    route->SetStart(game->HighlightedCar);
    route->SetDestination(destination);
    route->Owner().SetActive(true);
}

// A purchase needs a car on the card that the player does not own yet, and a wallet to pay from; anything else is
// refused before any cash moves.
bool CarInventory::CanBuy(std::string_view action) const {
    std::string refused = std::string(action) + ": ";
    if (ActualID.empty()) {
        Logger().Error(refused +
                       "no car has been shown on the car card (CarInventory.ActualID is empty): nothing bought");
        return false;
    }
    if (std::any_of(carList.begin(), carList.end(), [&](const Car& car) { return car.id == ActualID; })) {
        Logger().Error(refused + ActualID + " is already yours: nothing bought");
        return false;
    }
    if (!PlayerWallet::Instance) {
        Logger().Error(refused + "the scene has no PlayerWallet to pay from: nothing bought");
        return false;
    }
    if (!HasFreeSlot()) {
        ShowLotFull(action);
        return false;
    }
    return true;
}

// A scene without the office's controller has no lot to fill.
bool CarInventory::HasFreeSlot() const {
    GameManager* game = GameManager::Instance.Get();
    return !game || carList.size() < game->BoughtCarPos.size();
}

void CarInventory::ShowLotFull(std::string_view action) const {
    GameManager* game = GameManager::Instance.Get();
    Logger().Warning(std::string(action) + ": " + std::string(kLotFullNotice) + " (" + std::to_string(carList.size()) +
                     " cars owned, " + std::to_string(game ? game->BoughtCarPos.size() : 0) +
                     " parking slots): nothing bought");
    if (UI_Manager* hud = UI_Manager::Instance.Get()) Show(hud->LotFullPanel, true);
}

// What every purchase does, from the seller or at auction: panels closed, the car marked owned, paid for, and added
// to the list with the highlighted car object (which may differ from the car on the card, if the player has
// moved to another car since).
void CarInventory::PayAndRecord(Books::Kind kind) {
    if (UI_Manager* hud = UI_Manager::Instance.Get()) hud->TurnOffAllPanels();
    Prefs().SetInt(ActualID, kOwned);
    PlayerWallet::Instance->NextChangeIs(kind, ActualID);
    PlayerWallet::Instance->DeductMoney(ActualPrice);
    AddCar(ActualID, ActualName, ActualModel, ActualYear, ActualPrice);
}

const CarEntity* CarInventory::FirstCarWithId(std::string_view id) const {
    for (const auto& candidate : AllCars) {
        const SceneObject* object = candidate.Get();
        const CarEntity* entity = object ? object->Get<CarEntity>() : nullptr;
        if (entity && entity->CarID == id) return entity;
    }
    return nullptr;
}

// Every car of the world whose ownership key says owned, once each, in the order of AllCars, with its catalogue
// details and price.
std::vector<CarInventory::Car> CarInventory::CarsMarkedOwned() const {
    std::vector<Car> owned;
    for (const auto& candidate : AllCars) {
        SceneObject* object = candidate.Get();
        const CarEntity* entity = object ? object->Get<CarEntity>() : nullptr;
        if (!entity || entity->CarID.empty() || FirstCarWithId(entity->CarID) != entity) continue;
        const PreferencesStore& prefs = Prefs();
        if (prefs.KindOf(entity->CarID) != PreferencesStore::Kind::Int || prefs.GetInt(entity->CarID) != kOwned)
            continue;
        owned.push_back(
            {entity->CarID, entity->carName, entity->carModel, entity->carYear, entity->carPrice, object->SelfRef()});
    }
    return owned;
}

// The count is kept beside the list, and the console may set it to anything: it stops at the largest int.
void CarInventory::CountPurchase() {
    if (TotalCars < std::numeric_limits<int>::max()) TotalCars += 1;
}

CarInventory::Car* CarInventory::ComputerSelectedCar(std::string_view action) {
    GameManager* game = GameManager::Instance.Get();
    int index = game ? game->ComputerListIndex : -1;
    if (index < 0 || static_cast<std::size_t>(index) >= carList.size()) {
        Logger().Error(std::string(action) + ": no owned car at GameManager.ComputerListIndex " +
                       std::to_string(index) + " (" + std::to_string(carList.size()) + " owned): nothing changed");
        return nullptr;
    }
    return &carList[static_cast<std::size_t>(index)];
}

void CarInventory::ShowCardPrice(float price) {
    UI_Manager* hud = UI_Manager::Instance.Get();
    if (hud) SetText(hud->CarPrice, AmountText(price));
}

void CarInventory::CloseBarginPanel() {
    if (UI_Manager* hud = UI_Manager::Instance.Get()) Show(hud->BarginPanel, false);
}

Ref<SceneObject> CarInventory::CarManager::InstantiateCarById(std::string_view id, Vec3 position, Quat rotation) {
    for (const auto& entry : carTemplates) {
        if (entry.id != id) continue;
        const SceneObject* original = entry.carTemplate.Get();
        if (!original) break;
        return GetScene().Instantiate(*original, position, rotation).SelfRef();
    }
    Logger().Error("Car prefab not found for ID: " + std::string(id));
    return {};
}

}  // namespace carlot
