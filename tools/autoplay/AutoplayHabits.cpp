#include "tools/autoplay/AutoplayHabits.h"

#include <string>
#include <vector>

#include "platform/ui/UiButton.h"
#include "tools/autoplay/AutoplayText.h"

namespace carlot {

void AutoplayHabits::PressSomething() {
    AutoplayPlayer& p = m_player;
    std::vector<std::string> buttons;
    for (UiButton* button : p.engine.ActiveScene().FindComponents<UiButton>()) {
        const std::string path = button->Owner().Path();
        if (button->Interactable && path.starts_with("/HUD/") && path.find("Quit") == std::string::npos)
            buttons.push_back(path);
    }
    if (buttons.empty()) return;
    const std::string path = buttons[p.engine.Rand().Range(0, static_cast<int>(buttons.size()))];
    Ref<SceneObject> scene = p.SceneMarker();
    const float before = p.Cash();
    const bool wasDriving = !p.DrivenCar().empty();
    ++p.report.randomPresses;
    p.Say("presses " + path + ", to see what it does");
    p.Do("click " + path, true);
    if (!p.Wait(1)) return;
    // A test drive started so runs its course: the walker is back where it began when it ends.
    if (path.ends_with("/TestDriveBtn") && !p.Shown(AutoplayPlayer::kWalker) &&
        !p.WaitFor([&] { return p.Shown(AutoplayPlayer::kWalker); }, 35))
        return;
    // A sale made so: the car gone from the lot is sold for what the cash went up by.
    for (auto car = p.owned.begin(); car != p.owned.end();) {
        if (car->atOffice && scene && p.SceneMarker() && !p.Shown(car->path)) {
            p.report.sold.push_back({p.CarName(car->path) + " (" + car->path.substr(car->path.rfind('/') + 1) + ")",
                                     "to a buyer, by that press", p.Cash() - before});
            p.Say("  sold " + p.CarName(car->path) + ": cash " + Money(before) + " -> " + Money(p.Cash()));
            car = p.owned.erase(car);
        } else {
            ++car;
        }
    }
    if (!scene || !p.SceneMarker()) {
        p.WaitFor([&] { return p.SceneMarker() && p.SceneFrames() >= 2; }, 8);
        p.ArrivedAt(p.LocationOf(p.WalkerAt()));
        p.Say("  the scene loaded again: at " + Spoken(p.location));
    }
    ClosePanels();
    if (!wasDriving) GetOutOfCar();  // a drive the press started is not the autoplay's; one under way goes on
}

// Panels left open by a flow that ended early are closed as a player would close them.
void AutoplayHabits::Unstick() {
    ClosePanels();
    GetOutOfCar();
}

void AutoplayHabits::ClosePanels() {
    AnswerConsent();
    const struct {
        const char* shown;
        const char* button;
    } closers[] = {
        {"CommunicationPanel", "LeaveChatBtn"},
        {"ComputerScreen", "ExitComputerBtn"},
        {"BusRide", "BusClose"},
        {"Challenge", "DeclineRaceBtn"},
        {"NotEnoughCashPanel", "NotEnoughCashOk"},
        {"ExceededAllowedPrice", "ExceededOk"},
        {"SetDestinationAfterCarPurchase", "LaterBtn"},
        {"GetACarFirst", "GetACarFirstOk"},
        {"SaleAtHighPrice", "NoticeOk"},
        {"InstructionsPanel", "InstructionsOk"},
        {"AuctionResult", "AuctionResultOk"},
        {"PausePanel", "ResumeBtn"},
    };
    for (const auto& closer : closers)
        if (m_player.Shown(m_player.Hud(closer.shown)) && m_player.Shown(m_player.Hud(closer.button)))
            m_player.Click(m_player.Hud(closer.button));
}

void AutoplayHabits::GetOutOfCar() {
    if (!m_player.Shown(AutoplayPlayer::kWalker)) {
        if (m_player.Shown(m_player.Hud("ShiftToFpsBtnInVehicle")))
            m_player.Click(m_player.Hud("ShiftToFpsBtnInVehicle"));
        else if (m_player.Shown(m_player.Hud("TurnToFPSBtn")))
            m_player.Click(m_player.Hud("TurnToFPSBtn"));
    }
}

void AutoplayHabits::AnswerConsent() {
    if (!m_player.Shown(m_player.Hud("ConsentPanel"))) return;
    const bool accept = m_player.engine.Rand().Value() < 0.5f;
    m_player.Say(std::string("the game asks about ads: ") + (accept ? "accepts" : "declines"));
    m_player.Click(m_player.Hud(accept ? "ConsentAcceptBtn" : "ConsentDeclineBtn"));
}

}  // namespace carlot
