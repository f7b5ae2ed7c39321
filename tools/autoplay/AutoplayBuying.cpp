#include "tools/autoplay/AutoplayBuying.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/autoplay/AutoplayText.h"

namespace carlot {

std::string AutoplayBuying::WhereToBuy(float cash) {
    AutoplayPlayer& p = m_player;
    std::string cheapestAt;
    float cheapest = 0;
    std::map<std::string, float> promise;  ///< per place: looks of the cars not looked at yet
    std::map<std::string, int> unknown;
    for (SceneObject* car : p.CarsForSale()) {
        const std::string where = p.LocationOf(car->Position());
        auto seen = m_asking.find(car->Path());
        if (seen != m_asking.end()) {
            if (seen->second * 0.8f <= cash && (cheapestAt.empty() || seen->second < cheapest)) {
                cheapest = seen->second;
                cheapestAt = where;
            }
            continue;
        }
        auto shown = [&](int child) { return car->Child(child) && car->Child(child)->ActiveSelf(); };
        promise[where] += shown(1) || shown(2) ? 2.0f : 1.0f;
        ++unknown[where];
    }
    for (auto& [where, score] : promise) score /= static_cast<float>(unknown[where]);
    if (!cheapestAt.empty()) return cheapestAt;
    std::string best;
    auto worth = [&](const std::string& where) { return promise[where] + (where == p.location ? 0.3f : 0.0f); };
    for (const auto& entry : promise)
        if (best.empty() || worth(entry.first) > worth(best)) best = entry.first;
    if (best.empty()) p.report.noPurchaseReason = "no car seen was cheap enough for the cash (" + Money(cash) + ")";
    return best;
}

bool AutoplayBuying::BuyACar(const std::string& location) {
    AutoplayPlayer& p = m_player;
    std::vector<SceneObject*> here;
    for (SceneObject* car : p.CarsForSale())
        if (p.LocationOf(car->Position()) == location) here.push_back(car);
    const Vec3 from = p.WalkerAt();
    auto rank = [&](SceneObject* car) {
        auto seen = m_asking.find(car->Path());
        return seen != m_asking.end() ? seen->second * 0.001f : 1000 + FlatDistance(car->Position(), from);
    };
    std::sort(here.begin(), here.end(), [&](SceneObject* a, SceneObject* b) { return rank(a) < rank(b); });
    std::vector<std::string> paths;
    for (SceneObject* car : here) paths.push_back(car->Path());

    const std::string card = p.Hud("purchaseUI");
    const std::string bought = p.Hud("SetDestinationAfterCarPurchase");
    int looked = 0;
    for (const std::string& car : paths) {
        if (!p.Running()) return false;
        if (looked >= 5) break;
        if (auto seen = m_asking.find(car); seen != m_asking.end() && seen->second * 0.8f > p.Cash()) continue;
        const std::string seller = car + "/Seller";
        auto atSeller = [&] {
            SceneObject* spot = p.Find(seller);
            return spot && p.Shown(card) && p.Shown(p.Hud("BarginBtn")) &&
                   FlatDistance(spot->Position(), p.WalkerAt()) < 2.5f;
        };
        if (!m_walk.WalkTo(seller, atSeller, "a car for sale")) {
            p.Say("  cannot reach the seller of " + car);
            m_asking[car] = 1e9f;  // not to be tried again in this city
            continue;
        }
        ++looked;
        const std::string name = After(p.TextOf(p.Hud("CarName")), "Car Name ");
        const float asking = FirstNumber(p.TextOf(p.Hud("CarPrice"))).value_or(0);
        m_asking[car] = asking;
        float cash = p.Cash();
        p.Say("looks at " + name + ": " + Money(asking) + ", with " + Money(cash) + " in cash");
        if (p.engine.Rand().Value() < 0.05f) {
            m_habits.PressSomething();  // with the card up; then on to the next car
            continue;
        }
        if (asking * 0.78f > cash) {
            p.Say("  too dear");
            continue;
        }
        if (!m_testDriveDone && p.engine.Rand().Value() < 0.35f) {
            TestDrive(car);
            if (!p.Running()) return false;
            if (!atSeller()) {
                // The test drive left the walker where it began: step back to the seller.
                m_walk.Teleport(seller, atSeller);
                if (!atSeller()) continue;
            }
        }
        std::optional<float> deal = Haggle(asking);
        float price = deal.value_or(asking);
        cash = p.Cash();
        if (!p.Shown(p.Hud("purchaseButton")) || price > cash) {
            p.Say(price > cash ? "  cannot pay " + Money(price) + ": leaves"
                               : "  the seller will not sell now: leaves");
            p.Click(p.Hud("LeaveChatBtn"));
            continue;
        }
        if (!p.Click(p.Hud("purchaseButton")) || !p.Shown(bought)) {
            if (p.Shown(p.Hud("NotEnoughCashPanel"))) p.Click(p.Hud("NotEnoughCashOk"));
            p.Say("  the purchase did not go through");
            continue;
        }
        p.owned.push_back({car, name, price, price, false, false, 0});
        p.report.bought.push_back({name + " (" + car.substr(car.rfind('/') + 1) + ")",
                                   "from its seller at " + Spoken(location) +
                                       (deal ? ", haggled down from " + Money(asking) : ", at the asking price"),
                                   price});
        p.Say("buys " + name + " for " + Money(price) + ": cash " + Money(p.Cash()));
        p.Click(p.Hud("ShowRouteBtn"));
        if (!p.Click(p.Hud("DriveNowBtn")) || !p.Step(1)) return p.Running();
        const std::string driven = p.DrivenCar();
        if (driven != car) {
            // Two cars of one make side by side: the card shown was the other one's, and that is the car bought.
            p.Say("  sits in " + (driven.empty() ? std::string("no car") : driven) + ", not " + car);
            if (!driven.empty() && !p.Owned(driven)) {
                p.owned.back().path = driven;
                p.report.bought.back().car = name + " (" + driven.substr(driven.rfind('/') + 1) + ")";
            }
        }
        return driven.empty() || m_drive.DriveToOffice(driven);
    }
    if (looked == 0 && p.report.bought.empty())
        p.report.noPurchaseReason = "no seller at " + Spoken(location) + " could be reached";
    return p.Step(1);
}

std::optional<float> AutoplayBuying::Haggle(float asking) {
    AutoplayPlayer& p = m_player;
    const std::string chat = p.Hud("CommunicationPanel");
    const std::string headline = p.Hud("CarPriceInCommunication");
    const std::string field = p.Hud("BuyBarginField");
    const std::string offerBtn = p.Hud("OfferBtn");
    if (!p.Click(p.Hud("BarginBtn")) || !p.Shown(chat)) return std::nullopt;
    ++p.report.haggles;
    p.Say("  haggles; the seller: \"" + p.TextOf(headline) + "\"");
    Random& random = p.engine.Rand();
    std::vector<float> shares = {random.Range(0.6f, 0.7f), random.Range(0.72f, 0.79f), random.Range(0.78f, 0.86f)};
    if (random.Value() < 0.2f) shares = {random.Range(0.5f, 0.6f), 0.62f, 0.66f, 0.7f};
    std::size_t rowIndex = 0;
    auto replyIn = [&](std::size_t index) { return p.TextOf(p.Hud("OtherLine" + std::to_string(index))); };
    if (random.Value() < 0.1f && p.Shown(field)) {
        // A slip of the fingers first: whatever the field lets through is offered.
        const std::string odd = kOddPrices[random.Range(0, static_cast<int>(std::size(kOddPrices)))];
        ++p.report.oddPrices;
        if (p.Type(field, odd) && p.Click(offerBtn)) {
            const std::string reply = replyIn(rowIndex);
            if (!reply.empty()) ++rowIndex;
            p.Say("  types \"" + odd + "\" as an offer: \"" + (reply.empty() ? p.TextOf(headline) : reply) + "\"");
            if (reply == "Hmm, OK Deal") {
                ++p.report.hagglesWon;
                return LastNumber(p.TextOf(headline));
            }
        }
    }
    for (std::size_t i = 0; i < shares.size() && rowIndex < 4; ++i) {
        if (!p.Shown(field) && (!p.Shown(p.Hud("MakeOfferBtn")) || !p.Click(p.Hud("MakeOfferBtn")))) break;
        const float offer = std::min(std::floor(asking * shares[i]), std::floor(p.Cash()));
        if (!p.Type(field, Number(offer)) || !p.Click(offerBtn)) break;
        const std::string reply = replyIn(rowIndex++);
        p.Say("  offers " + Money(offer) + ": \"" + reply + "\"");
        if (reply == "Hmm, OK Deal") {
            ++p.report.hagglesWon;
            return LastNumber(p.TextOf(headline)).value_or(offer);
        }
        if (reply == "I Think You Should Leave") break;
    }
    return std::nullopt;
}

bool AutoplayBuying::TestDrive(const std::string& car) {
    AutoplayPlayer& p = m_player;
    if (!p.Shown(p.Hud("TestDriveBtn"))) return true;
    m_testDriveDone = true;
    p.Say("  takes it for a test drive");
    if (!p.Click(p.Hud("TestDriveBtn")) || !p.Step(1)) return p.Running();
    ++p.report.testDrives;
    const std::string driven = p.DrivenCar().empty() ? car : p.DrivenCar();
    p.SetInput(driven, "Throttle", 0.4f);
    if (!p.Wait(4)) return false;
    p.SetInput(driven, "Throttle", 0);
    p.SetInput(driven, "Brake", 1);
    bool back = p.WaitFor([&] { return p.Shown(AutoplayPlayer::kWalker); }, 33);
    p.SetInput(driven, "Brake", 0);
    if (back) p.Say("  the test drive is over: the car is back where it stood");
    return back;
}

}  // namespace carlot
