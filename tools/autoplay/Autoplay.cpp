#include "tools/autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <ostream>

#include "app/SceneRegistry.h"
#include "economy/PlayerWallet.h"
#include "platform/core/AmountText.h"
#include "platform/store/PreferencesStore.h"
#include "tools/autoplay/AutoplayText.h"

namespace carlot {

Autoplay::Autoplay(Engine& engine, std::ostream& out) : m_player(engine, out) {}

int Autoplay::Play(float seconds) {
    AutoplayPlayer& p = m_player;
    p.Begin(seconds);
    p.Say("plays for " + AmountText(seconds / 60) + " minutes of play, from the " + p.engine.ActiveScene().Name() +
          " scene");
    p.AfterFrame();  // the scene loaded before the first frame counts as seen
    if (m_menu.ReachMenu()) {
        while (p.Running()) {
            const auto frame = p.engine.Clock().FrameCount;
            if (p.InScene("Home"))
                m_menu.PlayFromMenu();
            else if (p.InScene("GamePlay"))
                PlayATurn();
            // A turn that could do nothing at all still lets the game run on, so the run cannot stand still.
            if (p.engine.Clock().FrameCount == frame) p.Step(30);
        }
    }
    if (!p.IsBroken()) {
        if (std::string broke = p.checks.CheckLog(); !broke.empty()) p.Broke(broke);
        if (std::string broke = p.checks.CheckSavedList(p.SceneFrames() >= 1); !broke.empty()) p.Broke(broke);
    }
    Summarise();
    return p.IsBroken() ? 1 : 0;
}

bool Autoplay::PlayATurn() {
    AutoplayPlayer& p = m_player;
    m_habits.Unstick();
    if (p.engine.Rand().Value() < 0.08f) m_habits.PressSomething();
    const float cash = p.Cash();
    const int atOffice = p.CarsAtOffice();
    const bool hasSold = !p.report.sold.empty();

    if (!m_menu.TripDone && hasSold) return m_menu.MenuTrip();
    if (!m_auction.Done && hasSold && cash >= AutoplayAuction::kAuctionFee + 100)
        return m_bus.RideBusTo("Auction") && m_auction.Auction();
    // A race once the first sale is made, to hear the street racer out; turned away for want of cash, again once the
    // cash is well above the stake heard, until two races are run.
    const bool raceDue =
        !m_race.Tried ? hasSold : p.report.racesRun < 2 && m_race.Challenges < 5 && cash > m_race.Stake * 1.1f;
    if (raceDue && atOffice > 0) return m_bus.RideBusTo("RaceCourse") && m_race.Race();
    if (p.location == "Office" && atOffice > 0 && !p.waitedHere) return m_selling.SellAtOffice(100);

    if (static_cast<int>(p.owned.size()) < p.ParkingSlots()) {
        std::string where = m_buying.WhereToBuy(cash);
        if (!where.empty()) return m_bus.RideBusTo(where) && m_buying.BuyACar(where);
    }
    if (atOffice > 0) {
        if (p.location != "Office") return m_bus.RideBusTo("Office");
        return m_selling.SellAtOffice(150);
    }
    if (!p.owned.empty()) return m_bus.RideBusTo("Office");  // a car won at auction is delivered there
    p.Say("nothing to do with " + Money(cash) + " and no car: waits a minute");
    return p.Wait(60);
}

// The closing figures, and why nothing came of what did not happen.
void Autoplay::Summarise() {
    AutoplayPlayer& p = m_player;
    AutoplayReport& report = p.report;
    const float played = p.Now() - p.StartedAt();
    if (auto* wallet = PlayerWallet::Instance.Get(); wallet && p.SceneFrames() >= 1)
        if (report.cash.empty() || report.cash.back().first < played - 1)
            report.cash.emplace_back(played, wallet->Balance);
    report.playSeconds = played;
    report.diagnosticLines = p.checks.DiagnosticLines();
    if (report.bought.empty() && report.noPurchaseReason.empty())
        report.noPurchaseReason = "the time ran out before a car could be bought";
    if (report.sold.empty() && report.noSaleReason.empty()) {
        if (report.bought.empty() && p.owned.empty())
            report.noSaleReason = "no car was owned";
        else if (report.buyersTalkedTo == 0)
            report.noSaleReason = "no buyer was reached in the time left";
        else
            report.noSaleReason = "no offer was good enough; the best was " + Money(m_selling.BestOffer);
    }
    if (!m_auction.Done && report.auctionNote.empty()) report.auctionNote = "the time ran out first";
    if (!m_race.Tried && report.raceNote.empty()) report.raceNote = "the time ran out first";
}

int RunAutoplay(Engine& engine, const CommandLine& options, std::ostream& out, std::ostream& err) {
    engine.LoadSceneNow(DefaultSceneName());
    Autoplay autoplay(engine, out);
    // The wall clock only measures the run for its summary; the game itself runs on its own clock of fixed frames.
    const auto started = std::chrono::steady_clock::now();
    const int code = autoplay.Play(options.AutoplayMinutes.value_or(1) * 60);
    autoplay.Report().wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine.Prefs().Flush();
    autoplay.Report().Print(out);
    out.flush();
    // The wall time differs from run to run: it stays off standard output, which the seed decides.
    autoplay.Report().PrintSpeed(err);
    return code;
}

}  // namespace carlot
