#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"
#include "platform/ui/UiText.h"

namespace carlot {

// The auction house: one auction per visit. For an entry fee of 499 the player watches up to four cars that are not
// the player's come through their stage doors one after another and bids against the house's computer bidders. Each
// lot is a countdown of three seconds that starts again with every bid; the computer bidders outbid until the price
// reaches 1.3 times the car's base price, and then the last bidder takes the car. A lot the player wins is paid
// through CarInventory.BuyCarinAuction and joins the owned cars; it is delivered to the office by the next load of
// the play scene. With fewer cars left that the player does not own, the auction has as many lots as there are
// such cars; with none, there is no auction and no fee.
class AuctionManager : public Component {
    CARLOT_COMPONENT(AuctionManager)
public:
    static Ref<AuctionManager> Instance;

    // Scene settings.
    Ref<SceneObject> CarBar;                   ///< a lot's countdown bar, started again with every countdown
    Ref<SceneObject> AuctionAudoance;          ///< the audience, on from the first auction
    Ref<SceneObject> AucitonCarsPreset;        ///< cars on display until the auction starts
    Ref<SceneObject> CarBoughtPlayerPos;       ///< where the walker stands when the auction is over
    Ref<SceneObject> Emoji;                    ///< shown when the player wins a lot
    Ref<SceneObject> CarWillBeDeliveredEmoji;  ///< shown at the end when the player has won a lot
    Ref<SceneObject> AuctionStartPanel;        ///< the start prompt at the entrance
    Ref<SceneObject> AuctionUI;                ///< the bidding panel
    // The lot card.
    Ref<UiText> StartingBiddingPrice;
    Ref<UiText> CarModel;
    Ref<UiText> CarName;
    Ref<UiText> CarYOM;
    Ref<UiText> CarStatus;
    Ref<UiText> OfferedBid;
    Ref<UiText> BidCountDown;
    Ref<UiText> PurchasedCarUI;      ///< the result line; the object two levels above it is the result panel
    Ref<UiText> AuctionDoneOnceTxt;  ///< the start prompt's text
    Ref<SceneObject> AuctionCam;
    Ref<SceneObject> NotEnoghCashPanel;
    std::vector<std::string> NpcNames;  ///< the computer bidders, at least one

    // The auction's state.
    std::vector<Ref<SceneObject>> AvailableCars;  ///< candidates: every car not owned, appended at each set-up
    std::vector<Ref<SceneObject>> AuctionedCars;  ///< the lots; up to four of them are staged and auctioned
    std::vector<int> RandomNumbers;               ///< entries of AvailableCars already drawn
    int RandomNum = 0;
    std::vector<Ref<SceneObject>> AuctionDoors;  ///< one stage door per lot (4)
    bool BidByPlayer = false;                    ///< the last bid on the lot is the player's
    bool BoughtACarInAuction = false;
    bool CanAuction = false;               ///< an auction may still be held in this load of the play scene
    std::string NameToBid;                 ///< the computer bidder who bid last
    std::vector<Ref<SceneObject>> CarPos;  ///< where each lot waits behind its door (4)
    int CurrentCar = 0;                    ///< the lot on the block; past the last lot when the auction is over
    float NPCOffered = 0;                  ///< the last computer bid

    // Scene setting: the local X a lot drives out to through its door, onto the stage in view of the bidders.
    float StageLocalX = 0;

    // The player's controls.
    void StartAuction();
    void OfferNewPrice(float NewPrice);  ///< a bid raising the price on the table by NewPrice
    void AuctionContinuesAfterNotEnoughCoin();
    void OnPurchasedCarOK();

    // The auction's steps.
    void CarAuctionSetUp();
    void AuctionCar();
    Sequence AuctionCarEnum();  ///< one lot comes through its door onto the stage
    void BidByNPC();            ///< a fresh countdown: every bid starts it again
    Sequence NPC_BId();         ///< the countdown, and at its end a computer bid or the lot closed
    void BuyCar();
    void FinishAuction();

    // How many lots this auction has: the cars drawn, up to the stage's four places.
    int LotCount() const;
    // The panel of the result line (two levels above PurchasedCarUI), or null.
    SceneObject* ResultPanel() const;

    void OnCreated() override;
    void OnFirstFrame() override;

private:
    void DrawLot();
    void CloseLot();

    bool m_lotOnBlock = false;  ///< a lot is open for bids
};

}  // namespace carlot
