#include "auction/AuctionManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ads/AdMoment.h"
#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Singleton.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/store/PreferencesStore.h"
#include "platform/visuals/Tween.h"
#include "world/GameManager.h"

namespace carlot {

Ref<AuctionManager> AuctionManager::Instance;

CARLOT_REFLECT(AuctionManager, FIELD(Instance), FIELD(CarBar), FIELD(AuctionAudoance), FIELD(AucitonCarsPreset),
               FIELD(CarBoughtPlayerPos), FIELD(Emoji), FIELD(CarWillBeDeliveredEmoji), FIELD(AuctionStartPanel),
               FIELD(AuctionUI), FIELD(StartingBiddingPrice), FIELD(CarModel), FIELD(CarName), FIELD(CarYOM),
               FIELD(CarStatus), FIELD(OfferedBid), FIELD(BidCountDown), FIELD(PurchasedCarUI),
               FIELD(AuctionDoneOnceTxt), FIELD(AuctionCam), FIELD(NotEnoghCashPanel), FIELD(NpcNames),
               FIELD(AvailableCars), FIELD(AuctionedCars), FIELD(RandomNumbers), FIELD(RandomNum), FIELD(AuctionDoors),
               FIELD(BidByPlayer), FIELD(BoughtACarInAuction), FIELD(CanAuction), FIELD(NameToBid), FIELD(CarPos),
               FIELD(CurrentCar), FIELD(NPCOffered), FIELD(StageLocalX), OP(StartAuction), OP(OfferNewPrice),
               OP(AuctionContinuesAfterNotEnoughCoin), OP(OnPurchasedCarOK), OP(CarAuctionSetUp), OP(AuctionCar),
               OP(BidByNPC), OP(BuyCar), OP(FinishAuction));

namespace {

constexpr int kStagePlaces = 4;
constexpr float kEntryFee = 499;
constexpr float kClosingShare = 1.3f;  ///< the computer bidders give up once the price reaches this share of the base
constexpr int kLowestComputerRaise = 300;
constexpr int kHighestComputerRaise = 9999;
constexpr float kDoorDown = -5;  ///< world Y the door sinks to, out of sight under the stage
constexpr float kDoorSeconds = 2;
constexpr float kDriveOutSeconds = 0.2f;
constexpr const char* kNamelessBidder = "A bidder";  ///< when the scene names none
constexpr const char* kNoMoreAuctions = "There are No more Auctions Today";
constexpr const char* kNoCarsToday = "There are no cars to auction today: every car in town is yours. No fee taken.";

CarEntity* EntityOf(const Ref<SceneObject>& car) {
    SceneObject* object = car.Get();
    return object ? object->Get<CarEntity>() : nullptr;
}

bool Holds(const std::vector<Ref<SceneObject>>& cars, const SceneObject* car) {
    return std::any_of(cars.begin(), cars.end(), [&](const Ref<SceneObject>& c) { return c.Get() == car; });
}

}  // namespace

void AuctionManager::OnCreated() {
    singleton::RegisterIfNone(Instance, *this);
}

void AuctionManager::OnFirstFrame() {
    CanAuction = true;
    if (CarPos.size() < kStagePlaces || AuctionDoors.size() < kStagePlaces)
        Logger().Error("AuctionManager needs " + std::to_string(kStagePlaces) + " CarPos and AuctionDoors (it has " +
                       std::to_string(CarPos.size()) + " and " + std::to_string(AuctionDoors.size()) +
                       "): give them in city.json; the auction holds only as many lots as it has places");
    if (NpcNames.empty())
        Logger().Error(
            std::string("AuctionManager.NpcNames is empty: give the auction's bidders names in city.json; ") +
            "they bid as \"" + kNamelessBidder + "\"");
}

// Entry to the day's auction. Every press stages the lots afresh and stops the buyers coming while the player is
// here; only the first press with cash for the fee holds the auction.
void AuctionManager::StartAuction() {
    // A lot won must have a parking slot to go to: with none free there is no entry, and no fee is taken.
    if (CarInventory* inventory = CarInventory::Instance.Get(); inventory && !inventory->HasFreeSlot()) {
        inventory->ShowLotFull("StartAuction");
        return;
    }
    CarAuctionSetUp();
    Show(AucitonCarsPreset, false);
    if (GameManager* game = GameManager::Instance.Get()) game->CancelCalls();
    if (!CanAuction) {
        Show(AuctionStartPanel, false);
        return;
    }
    if (LotCount() == 0) {
        // Nothing to sell: the prompt says so and stays, and the fee is not taken.
        SetText(AuctionDoneOnceTxt, kNoCarsToday);
        return;
    }
    PlayerWallet* wallet = PlayerWallet::Instance.Get();
    if (!wallet) {
        Logger().Error("StartAuction: the scene has no PlayerWallet to take the entry fee from; no auction");
        return;
    }
    if (wallet->Balance < kEntryFee) {
        Show(NotEnoghCashPanel, true);
        return;
    }
    Show(AuctionAudoance, true);
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) Show(ui->FPS_Canvas, false);
    Show(AuctionStartPanel, false);
    SetText(AuctionDoneOnceTxt, kNoMoreAuctions);
    BoughtACarInAuction = false;
    CanAuction = false;
    wallet->NextChangeIs(Books::Kind::AuctionFee);
    wallet->DeductMoney(kEntryFee);
    if (GameManager* game = GameManager::Instance.Get()) {
        Show(game->FPS_Character, false);
        // The minimap follows the walker, who sits in the audience now: it has nothing to show until the end.
        Show(game->MiniMap, false);
    }
    Show(AuctionCam, true);
    AuctionCar();
}

// No cash is tested while bidding: only a won lot is paid for.
void AuctionManager::OfferNewPrice(float NewPrice) {
    CarInventory* inventory = CarInventory::Instance.Get();
    if (!m_lotOnBlock || !inventory) {
        Logger().Warning("OfferNewPrice " + AmountText(NewPrice) + ": no lot is open for bids; the bid is not made");
        return;
    }
    // Once a lot won has taken the last free slot, the player bids on nothing more at this auction.
    if (!inventory->HasFreeSlot()) {
        inventory->ShowLotFull("OfferNewPrice");
        return;
    }
    if (!std::isfinite(NewPrice) || NewPrice <= 0) {
        Logger().Error("OfferNewPrice: a bid must raise the price by a positive amount, not " + AmountText(NewPrice) +
                       "; the bid is not made");
        return;
    }
    inventory->SetActualPrice(inventory->ActualPrice + NewPrice);
    SetText(OfferedBid, "You offered: $" + AmountText(inventory->ActualPrice));
    BidByPlayer = true;
    BidByNPC();
}

// Time stood still while the player could not pay for a lot won; the next lot comes on now.
void AuctionManager::AuctionContinuesAfterNotEnoughCoin() {
    GetEngine().Clock().TimeScale = 1;
    Show(NotEnoghCashPanel, false);
}

void AuctionManager::OnPurchasedCarOK() {}

// The candidates are every car not owned, appended again at every set-up; up to four different ones are drawn as
// lots and wait behind their doors. A later set-up draws no car twice, so a lot already drawn keeps its place.
void AuctionManager::CarAuctionSetUp() {
    if (CarInventory* inventory = CarInventory::Instance.Get())
        for (const auto& car : inventory->AllCars)
            if (CarEntity* entity = EntityOf(car); entity && Prefs().GetInt(entity->CarID) != CarInventory::kOwned)
                AvailableCars.push_back(car);
    for (int draw = 0; draw < kStagePlaces && RandomNumbers.size() < AvailableCars.size(); ++draw) DrawLot();
    const int lots = LotCount();
    for (int k = 0; k < lots; ++k) {
        SceneObject* lot = AuctionedCars[static_cast<std::size_t>(k)].Get();
        SceneObject* spot = CarPos[static_cast<std::size_t>(k)].Get();
        if (!lot) continue;
        ShowChild(*lot, CarEntity::kSellerFigure, false);
        if (spot) lot->SetPose(spot->Position(), spot->Rotation());
        lot->SetActive(true);
    }
}

// One draw of a candidate not drawn before: a random entry (never the last one at first), moved up past every
// earlier draw it meets, going on from the first entry after the last.
void AuctionManager::DrawLot() {
    const int count = static_cast<int>(AvailableCars.size());
    RandomNum = Rand().Range(0, count - 1);
    for (int drawn : RandomNumbers)
        if (RandomNum == drawn) ++RandomNum;
    RandomNum %= count;
    while (std::find(RandomNumbers.begin(), RandomNumbers.end(), RandomNum) != RandomNumbers.end())
        RandomNum = (RandomNum + 1) % count;
    RandomNumbers.push_back(RandomNum);
    const Ref<SceneObject>& car = AvailableCars[static_cast<std::size_t>(RandomNum)];
    if (car && !Holds(AuctionedCars, car.Get())) AuctionedCars.push_back(car);
}

int AuctionManager::LotCount() const {
    std::size_t places = std::min({static_cast<std::size_t>(kStagePlaces), CarPos.size(), AuctionDoors.size()});
    return static_cast<int>(std::min(AuctionedCars.size(), places));
}

SceneObject* AuctionManager::ResultPanel() const {
    SceneObject* line = PurchasedCarUI ? &PurchasedCarUI->Owner() : nullptr;
    SceneObject* box = line ? line->Parent() : nullptr;
    return box ? box->Parent() : nullptr;
}

void AuctionManager::AuctionCar() {
    Show(AuctionUI, false);
    SetText(StartingBiddingPrice, {});
    if (CurrentCar >= 0 && CurrentCar < LotCount()) {
        StartSequence(AuctionCarEnum());
    } else {
        FinishAuction();
        if (UI_Manager* ui = UI_Manager::Instance.Get()) ui->Resume();
    }
}

Sequence AuctionManager::AuctionCarEnum() {
    const auto c = static_cast<std::size_t>(CurrentCar);
    co_await WaitSeconds(1);
    if (SceneObject* door = AuctionDoors[c].Get()) Tween::Move(*door, Tween::Axis::Y, kDoorDown, kDoorSeconds, true);
    co_await WaitSeconds(kDoorSeconds);
    Show(Emoji, false);
    SceneObject* lot = AuctionedCars[c].Get();
    CarEntity* entity = lot ? lot->Get<CarEntity>() : nullptr;
    if (!entity) {
        Logger().Error("The auction's lot " + std::to_string(c) + " is gone; the auction goes on to the next one");
        CloseLot();
        co_return;
    }
    Tween::MoveLocal(*lot, Tween::Axis::X, StageLocalX, kDriveOutSeconds, true);
    if (CarInventory* inventory = CarInventory::Instance.Get()) {
        inventory->ActualID = entity->CarID;
        inventory->ActualName = entity->carName;
        inventory->ActualModel = entity->carModel;
        inventory->ActualYear = entity->carYear;
        inventory->SetActualPrice(entity->carPrice);
    }
    if (GameManager* game = GameManager::Instance.Get()) game->HighlightedCar = lot->SelfRef();
    SetText(CarName, entity->carName);
    SetText(CarModel, entity->carModel);
    SetText(CarYOM, std::to_string(entity->carYear));
    SetText(StartingBiddingPrice, "<color=white>Bidding Starts at:</color> $" + AmountText(entity->carPrice));
    SetText(CarStatus, entity->Damaged ? "Damaged" : "All Good");
    // The last lot's closing bid is no bid on this one.
    SetText(OfferedBid, {});
    if (SceneObject* result = ResultPanel()) result->SetActive(false);
    Show(AuctionUI, true);
    m_lotOnBlock = true;
    BidByNPC();
}

void AuctionManager::BidByNPC() {
    StopAllSequences();
    StartSequence(NPC_BId());
}

// Three seconds: 3, 2, 1, then the computer bidders outbid while the price is below 1.3 times the base price, or
// the last bidder takes the car.
Sequence AuctionManager::NPC_BId() {
    SetText(BidCountDown, {});
    if (SceneObject* bar = CarBar.Get()) {
        bar->SetActive(false);
        bar->SetActive(true);
    }
    int i = 0;
    co_await WaitSeconds(1);
    while (true) {
        SetText(BidCountDown, std::to_string(3 - i));
        if (i == 2) {
            CarInventory* inventory = CarInventory::Instance.Get();
            const auto c = static_cast<std::size_t>(CurrentCar);
            CarEntity* entity = c < AuctionedCars.size() ? EntityOf(AuctionedCars[c]) : nullptr;
            float base = entity ? entity->carPrice : 0.0f;
            if (inventory && inventory->ActualPrice < base * kClosingShare) {
                NameToBid =
                    NpcNames.empty()
                        ? kNamelessBidder
                        : NpcNames[static_cast<std::size_t>(Rand().Range(0, static_cast<int>(NpcNames.size())))];
                int increase = Rand().Range(kLowestComputerRaise, kHighestComputerRaise + 1);
                NPCOffered = inventory->ActualPrice + static_cast<float>(increase);
                inventory->SetActualPrice(NPCOffered);
                SetText(OfferedBid, NameToBid + " Offered $" + AmountText(NPCOffered));
                BidByPlayer = false;
                BidByNPC();
            } else {
                if (BidByPlayer) {
                    m_lotOnBlock = false;
                    BuyCar();
                } else if (SceneObject* result = ResultPanel()) {
                    result->SetActive(true);
                    SetText(PurchasedCarUI, NameToBid + " Bought the Car in Auction");
                }
                CloseLot();
            }
        }
        ++i;
        if (i > 2) break;
        co_await WaitSeconds(1);
    }
}

void AuctionManager::CloseLot() {
    m_lotOnBlock = false;
    CurrentCar += 1;
    AuctionCar();
}

void AuctionManager::BuyCar() {
    if (CarInventory* inventory = CarInventory::Instance.Get()) inventory->BuyCarinAuction();
}

// Back on foot outside, with the result, and the office flag for the car on its way.
void AuctionManager::FinishAuction() {
    m_lotOnBlock = false;
    UI_Manager* ui = UI_Manager::Instance.Get();
    if (ui) Show(ui->FPS_Canvas, true);
    StopAllSequences();
    GameManager* game = GameManager::Instance.Get();
    SceneObject* walker = game ? game->FPS_Character.Get() : nullptr;
    if (SceneObject* spot = CarBoughtPlayerPos.Get(); walker && spot)
        walker->SetPose(spot->Position(), spot->Rotation());
    if (SceneObject* result = ResultPanel()) result->SetActive(true);
    if (BoughtACarInAuction) {
        SetText(PurchasedCarUI, "Your Bought Car wil be Delivered to Your Store soon");
        Show(CarWillBeDeliveredEmoji, true);
    } else {
        SetText(PurchasedCarUI, "Try your Luck Next Time You are here.");
    }
    PlaceAdMoment(
        {BannerSwap::None, "CarPurchased_InAuction_Ad_Active", AdType::INTERSTITIAL, "Gameplay_AuctionCompleted"});
    if (game) {
        Show(game->OfficeCheckPoint, true);
        Show(game->MiniMap, true);
    }
    if (walker) walker->SetActive(true);
    Show(AuctionCam, false);
    Show(AuctionUI, false);
    Show(NotEnoghCashPanel, false);
}

}  // namespace carlot
