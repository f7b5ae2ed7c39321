#include "tools/autoplay/AutoplayAuction.h"

#include <cmath>
#include <string>

#include "platform/core/ObjectPath.h"
#include "tools/autoplay/AutoplayText.h"

namespace carlot {

bool AutoplayAuction::Auction() {
    AutoplayPlayer& p = m_player;
    Done = true;
    const std::string startPanel = p.Hud("AuctionStartPanel");
    if (!m_walk.WalkTo(
            "/City/AuctionHouse/AuctionEntrance", [&] { return p.Shown(startPanel); },
            "the auction house's entrance")) {
        p.report.auctionNote = "the entrance could not be reached";
        return p.Running();
    }
    p.Say("at the auction house: \"" + p.TextOf(p.Hud("AuctionDoneOnceTxt")) + "\"");
    const float cash = p.Cash();
    const std::string noCash = p.Hud("NotEnoghCashPanel");
    const std::string carryOn = p.Hud("AuctionContinueBtn");
    if (!p.Click(p.Hud("StartAuctionBtn")) || !p.Step(2)) return p.Running();
    if (p.Shown(noCash)) {
        p.report.auctionNote = "the cash (" + Money(cash) + ") did not cover the entry fee";
        p.Click(carryOn);
        return p.Step(1);
    }
    ++p.report.auctionsEntered;
    p.Say("enters the auction: cash " + Money(cash) + " -> " + Money(p.Cash()));
    const std::string resultText = p.Hud("PurchasedCarUI");
    const std::string lotCard = p.Hud("AuctionUI");
    std::string lot;
    bool wanted = false;
    float myBid = -1;  ///< the price of the player's last bid on the lot on the block; none below 0
    std::string myLot;
    auto finished = [&] {
        const std::string result = p.TextOf(resultText);
        return p.Shown(AutoplayPlayer::kWalker) &&
               (result.starts_with("Try your Luck") || result.starts_with("Your Bought Car"));
    };
    for (float t = 0; t < 400 && !finished(); t += AutoplayPlayer::kFrameSeconds * 6) {
        if (p.engine.Rand().Value() < 0.004f)
            m_habits.PressSomething();  // a press on the auction's screen, now and then
        if (p.Shown(noCash)) {
            p.Say("  the lot won cannot be paid: continues");
            p.Click(carryOn);
            myBid = -1;
        }
        if (myBid >= 0 && p.Shown(p.Hud("AuctionResult")) && p.TextOf(resultText) == "You Bought the Car in Auction") {
            std::string error;
            if (SceneObject* won = ResolveObjectPath(p.engine.ActiveScene(), "GameManager.HighlightedCar", error)) {
                p.owned.push_back({won->Path(), myLot, myBid, myBid, false, false, 0});
                ++p.report.auctionLotsWon;
                p.report.bought.push_back({myLot + " (" + won->Name + ")", "at auction", myBid});
                p.Say("  wins " + myLot + " for " + Money(myBid) + ": cash " + Money(p.Cash()));
            }
            myBid = -1;
        }
        const std::string start = p.TextOf(p.Hud("StartingBiddingPrice"));
        if (p.Shown(lotCard) && !start.empty()) {
            const float base = LastNumber(start).value_or(0);
            const std::string name = p.TextOf(p.Hud("LotCarName"));
            if (name + start != lot) {
                lot = name + start;
                myBid = -1;
                const float top = std::ceil(base * 1.3f);
                wanted = static_cast<int>(p.owned.size()) < p.ParkingSlots() && top + 600 <= p.Cash() * 0.8f &&
                         p.engine.Rand().Value() < 0.7f;
                p.Say("  lot: " + name + " " + p.TextOf(p.Hud("LotCarModel")) + ", starting at " + Money(base) +
                      (wanted ? ": will bid" : ": watches"));
            }
            const std::string bid = p.TextOf(p.Hud("OfferedBid"));
            float price = bid.empty() ? base : LastNumber(bid).value_or(base);
            if (wanted && !bid.starts_with("You offered") && price < base * 1.3f) {
                std::string clicks;
                while (price < base * 1.3f && p.Running()) {
                    const float need = base * 1.3f - price;
                    const char* button = need > 2500 ? "Bid5000" : need > 600 ? "Bid1000" : "Bid500";
                    if (!p.Click(p.Hud(button))) break;
                    price += need > 2500 ? 5000 : need > 600 ? 1000 : 500;
                    clicks += std::string(clicks.empty() ? "" : " ") + (button + 3);
                }
                const std::string offered = p.TextOf(p.Hud("OfferedBid"));
                myBid = LastNumber(offered).value_or(price);
                myLot = name;
                p.Say("  bids +" + clicks + ": \"" + offered + "\"");
            }
        }
        if (!p.Step(6)) return false;
    }
    p.Say("the auction is over: \"" + p.TextOf(resultText) + "\"");
    if (p.Shown(p.Hud("AuctionResultOk"))) p.Click(p.Hud("AuctionResultOk"));
    if (p.report.auctionLotsWon == 0) p.report.auctionNote = "no lot was bid on within the cash";
    return p.Step(2);
}

}  // namespace carlot
