#include "tools/autoplay/AutoplaySelling.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/autoplay/AutoplayText.h"

namespace carlot {

namespace {
using OwnedCar = AutoplayPlayer::OwnedCar;
}  // namespace

bool AutoplaySelling::SellAtOffice(float patience) {
    AutoplayPlayer& p = m_player;
    p.waitedHere = true;
    if (std::any_of(p.owned.begin(), p.owned.end(), [](const OwnedCar& c) { return c.atOffice && !c.listingChanged; }))
        if (!m_listing.ListOnComputer()) return false;
    if (!m_walk.LeaveOffice()) return false;
    auto first = std::find_if(p.owned.begin(), p.owned.end(), [](const OwnedCar& c) { return c.atOffice; });
    if (first == p.owned.end()) return true;
    const std::string wait = first->path + "/Seller";
    m_walk.WalkTo(wait, p.AtCard(first->path), "the parked cars");
    p.Say("waits by the parked cars for buyers");
    const float until = p.Now() + patience;
    while (p.Running() && p.Now() < until) {
        if (std::none_of(p.owned.begin(), p.owned.end(), [](const OwnedCar& c) { return c.atOffice; })) break;
        SceneObject* buyer = nullptr;
        float nearest = 1e9f;
        for (SceneObject* person : p.engine.ActiveScene().FindAllByTag("Buyer")) {
            Ref<SceneObject> ref = person->SelfRef();
            if (std::find(m_passedBuyers.begin(), m_passedBuyers.end(), ref) != m_passedBuyers.end()) continue;
            float distance = FlatDistance(person->Position(), p.WalkerAt());
            if (distance < nearest) {
                nearest = distance;
                buyer = person;
            }
        }
        if (!buyer) {
            if (!p.Step(15)) return false;
            continue;
        }
        if (!SellToBuyer(*buyer)) return false;
    }
    return true;
}

bool AutoplaySelling::SellToBuyer(SceneObject& buyerObject) {
    AutoplayPlayer& p = m_player;
    Ref<SceneObject> buyer = buyerObject.SelfRef();
    m_passedBuyers.push_back(buyer);
    OwnedCar* car = nullptr;
    float nearest = 4;
    for (auto& owned : p.owned) {
        SceneObject* object = owned.atOffice ? p.Find(owned.path) : nullptr;
        if (!object) continue;
        float distance = FlatDistance(object->Position(), buyerObject.Position());
        if (distance < nearest) {
            nearest = distance;
            car = &owned;
        }
    }
    if (!car) return p.Step(1);
    if (nearest < 0.8f) {
        p.Say("a buyer stands inside " + p.CarName(car->path) + ", out of reach");
        return p.Step(1);
    }
    const std::string path = car->path;
    if (!m_walk.WalkTo(path + "/Seller", p.AtCard(path), "the car a buyer looks at")) return p.Running();
    car = p.Owned(path);
    if (!car) return p.Step(1);
    if (car->name.empty()) car->name = After(p.TextOf(p.Hud("CarName")), "Car Name ");
    const std::string name = car->name;

    // The last steps to the buyer, walked; put there when the car is in the way, if a path names this buyer (two
    // buyers of one look share a name).
    const std::string talkBtn = p.Hud("ChatBtn");
    auto talking = [&] { return p.Shown(talkBtn) && buyer && FlatDistance(buyer->Position(), p.WalkerAt()) < 3; };
    const std::string input = AutoplayWalk::kWalkerInput;
    p.Do("set " + input + "InputForward 1", true);
    for (float t = 0; t < 4 && !talking() && buyer; t += AutoplayPlayer::kFrameSeconds * 8) {
        m_walk.TurnTowards(buyer->Position() - p.WalkerAt());
        Vec3 before = p.WalkerAt();
        if (!p.Step(8)) break;
        p.report.walkedMetres += FlatDistance(before, p.WalkerAt());
    }
    p.Do("set " + input + "InputForward 0", true);
    if (!p.Running()) return false;
    if (!talking() && buyer && p.Find("/" + buyer->Name) == buyer.Get()) m_walk.Teleport("/" + buyer->Name, talking);
    if (!talking()) {
        p.Say("  could not reach the buyer at " + name);
        return p.Step(1);
    }
    if (!p.React()) return false;
    const std::string chat = p.Hud("CommunicationPanel");
    if (!p.Click(talkBtn) || !p.Shown(chat)) return p.Step(1);
    if (p.engine.Rand().Value() < 0.04f) {
        m_habits.PressSomething();  // with the buyer's offer up, the sale left to the next buyer
        return p.Step(1);
    }
    ++p.report.buyersTalkedTo;
    const float offer = FirstNumber(p.TextOf(p.Hud("CarPriceInCommunication"))).value_or(0);
    BestOffer = std::max(BestOffer, offer);
    const float waited = p.Now() - car->since;
    const float paid = car->paid > 0 ? car->paid : car->listed * 0.8f;
    const float wanted = paid * (waited < 60 ? 1.08f : waited < 150 ? 1.0f : 0.85f);
    p.Say("a buyer offers " + Money(offer) + " for " + name + " (paid " + Money(paid) + ", listed at " +
          Money(car->listed) + ")");
    const std::string saleBtn = p.Hud("SaleButton");
    if (offer >= wanted && p.Shown(saleBtn)) {
        const float before = p.Cash();
        if (p.Click(saleBtn)) {
            // The car sold is the one that leaves the lot: the one whose card was shown last.
            auto gone = std::find_if(p.owned.begin(), p.owned.end(),
                                     [&](const OwnedCar& c) { return c.atOffice && !p.Shown(c.path); });
            if (gone == p.owned.end()) {
                p.Say("  the sale went through, but no car left the lot");
                return p.Step(2);
            }
            if (gone->path != path)
                p.Say("  sold " + p.CarName(gone->path) + ", not " + name + ": its card was the last shown");
            p.report.sold.push_back({p.CarName(gone->path) + " (" + gone->path.substr(gone->path.rfind('/') + 1) + ")",
                                     "to a buyer at the office", offer});
            p.owned.erase(gone);
            p.Say("  sells it: cash " + Money(before) + " -> " + Money(p.Cash()));
            return p.Step(2);
        }
    }
    ++p.report.offersTurnedDown;
    p.Say("  turns it down (wants " + Money(std::ceil(wanted)) + ")");
    p.Click(p.Hud("LeaveChatBtn"));
    return p.Step(2);
}

}  // namespace carlot
