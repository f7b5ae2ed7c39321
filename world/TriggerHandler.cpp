#include "world/TriggerHandler.h"

#include <algorithm>

#include "auction/AuctionManager.h"
#include "economy/CarEntity.h"
#include "hud/UI_Manager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "world/GameManager.h"
#include "world/offerRaceBet.h"

namespace carlot {

CARLOT_REFLECT(TriggerHandler);

namespace {

void SetParked(SceneObject& car, bool parked) {
    if (auto* entity = car.Get<CarEntity>()) entity->parked = parked;
}

}  // namespace

// Each tag of the other side has one row per event, tried in the order of the game's tables; the walker's tag is
// looked at before the car's.
void TriggerHandler::OnContactBegin(SceneObject& other) {
    if (!m_touching.Begins(other)) return;
    if (Owner().Tag == "Player")
        WalkerBegins(other);
    else if (Owner().Tag == "Cars")
        CarBegins(other);
}

// Every physics step of the contact: standing at a buyer turns the offer into a sale (a buyer never gets the haggle
// button, even right after a seller showed it), and a car in a parking bay stays marked as parked, which is what
// brings buyers to it.
void TriggerHandler::OnContactPersist(SceneObject& other) {
    if (Owner().Tag == "Player") {
        if (other.Tag != "Buyer") return;
        if (UI_Manager* hud = UI_Manager::Instance.Get()) {
            Show(hud->ChatBtn, true);
            Show(hud->SaleButton, true);
            Show(hud->BarginBtn, false);
        }
    } else if (Owner().Tag == "Cars") {
        if (other.Tag == "Blocks") SetParked(Owner(), true);
    }
}

void TriggerHandler::OnContactEnd(SceneObject& other) {
    if (!m_touching.Ends(other)) return;
    if (Owner().Tag == "Player")
        WalkerEnds(other);
    else if (Owner().Tag == "Cars")
        CarEnds(other);
}

// Switched off, it hears no ends; switched on again, its contacts begin afresh. The walker switched off (talking,
// driving, a trip) is out of everyone's reach: what it was offered about a person goes with it, and comes back
// only when it stands at someone again.
void TriggerHandler::OnDisabled() {
    if (Owner().Tag == "Player" && (Touches("Seller") || Touches("Buyer"))) HidePersonButtons();
    m_touching.Clear();
}

bool TriggerHandler::Touches(std::string_view tag) const {
    return m_touching.AnyTagged(tag);
}

void TriggerHandler::HidePersonButtons() {
    if (UI_Manager* hud = UI_Manager::Instance.Get()) {
        Show(hud->ChatBtn, false);
        Show(hud->BarginBtn, false);
    }
}

void TriggerHandler::WalkerBegins(SceneObject& other) {
    UI_Manager* hud = UI_Manager::Instance.Get();
    GameManager* game = GameManager::Instance.Get();
    const std::string& tag = other.Tag;
    if (tag == "Computer") {
        if (hud) Show(hud->ComputerBtn, true);
    } else if (tag == "Door") {
        if (hud) Show(hud->DoorBtn, true);
    } else if (tag == "BusStop") {
        if (hud) Show(hud->BusRide, true);
    } else if (tag == "Buyer") {
        if (hud) Show(hud->ChatBtn, true);
        if (game) {
            game->HighlightedBuyer = other.SelfRef();
            game->BuyerSeller = GameManager::kTalkingToBuyer;
        }
    } else if (tag == "Seller") {
        if (hud) Show(hud->ChatBtn, true);
        if (game) game->HighlightedSeller = other.SelfRef();
        if (hud) Show(hud->BarginBtn, true);
        if (game) game->BuyerSeller = GameManager::kTalkingToSeller;
    } else if (tag == "Auction") {
        if (AuctionManager* auction = AuctionManager::Instance.Get()) Show(auction->AuctionStartPanel, true);
    } else if (tag == "Enemy") {
        // The challenge names the stake of the racer just touched, whichever of the two hears the contact first.
        if (auto* racer = other.Get<offerRaceBet>()) racer->OfferedToPlayer();
        if (game) game->OfferRace();
    }
}

void TriggerHandler::CarBegins(SceneObject& other) {
    UI_Manager* hud = UI_Manager::Instance.Get();
    GameManager* game = GameManager::Instance.Get();
    const std::string& tag = other.Tag;
    if (tag == "PaintPlatform") {
        if (hud) Show(hud->PaintBtn, true);
    } else if (tag == "CarWash") {
        if (game) game->HighlightedCar = Owner().SelfRef();
        if (hud) Show(hud->CarWashBtn, true);
    } else if (tag == "CarRepair") {
        if (game) game->HighlightedCar = Owner().SelfRef();
        if (hud) Show(hud->RepairCarBtn, true);
        UiButton* repair = hud ? hud->RepairCarBtn.Get() : nullptr;
        Logger().Error("Working Car Repair " + (repair ? repair->Owner().Name : std::string()));
    } else if (tag == "Office") {
        if (game) game->SaveDataOnOfficeArrival();
    } else if (tag == "Finish") {
        if (game) game->CompletedRace();
    }
}

// Leaving the auction entrance changes nothing. Leaving a seller takes the chat and haggle buttons away (a talk
// could otherwise start from across the city), unless another seller is still in reach; HighlightedSeller keeps
// the last seller.
void TriggerHandler::WalkerEnds(SceneObject& other) {
    UI_Manager* hud = UI_Manager::Instance.Get();
    const std::string& tag = other.Tag;
    if (tag == "Door") {
        if (hud) Show(hud->DoorBtn, false);
    } else if (tag == "Computer") {
        if (hud) Show(hud->ComputerBtn, false);
    } else if (tag == "BusStop") {
        if (hud) Show(hud->BusRide, false);
    } else if (tag == "Buyer") {
        if (hud) Show(hud->ChatBtn, false);
        if (GameManager* game = GameManager::Instance.Get()) game->HighlightedBuyer = nullptr;
    } else if (tag == "Seller") {
        if (!Touches("Seller")) HidePersonButtons();
    } else if (tag == "Enemy") {
        if (GameManager* game = GameManager::Instance.Get()) game->DeclineRace();
    }
}

void TriggerHandler::CarEnds(SceneObject& other) {
    UI_Manager* hud = UI_Manager::Instance.Get();
    const std::string& tag = other.Tag;
    if (tag == "PaintPlatform") {
        if (hud) Show(hud->PaintBtn, false);
    } else if (tag == "CarWash") {
        if (hud) Show(hud->CarWashBtn, false);
    } else if (tag == "CarRepair") {
        if (hud) {
            Show(hud->RepairCarBtn, false);
            Show(hud->SaleAtHighPrice, false);
        }
    } else if (tag == "Blocks") {
        SetParked(Owner(), false);
    }
}

}  // namespace carlot
