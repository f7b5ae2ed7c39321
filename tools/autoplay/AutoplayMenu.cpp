#include "tools/autoplay/AutoplayMenu.h"

#include <cmath>

#include "platform/core/AmountText.h"

namespace carlot {

bool AutoplayMenu::ReachMenu() {
    AutoplayPlayer& p = m_player;
    if (!p.WaitFor([&] { return p.InScene("Home") && p.SceneFrames() >= 2; }, 40)) {
        if (p.Running()) p.Broke("the main menu did not come within 40 s of the start");
        return false;
    }
    p.Say("the main menu, " + AmountText(std::round((p.Now() - p.StartedAt()) * 10) / 10) + " s after the start");
    return true;
}

bool AutoplayMenu::PlayFromMenu() {
    AutoplayPlayer& p = m_player;
    if (!p.Wait(1)) return false;  // a look at the menu
    p.Say("main menu: cash " + p.TextOf(p.Menu("Currency")) + "; presses Play");
    if (!p.Click(p.Menu("PlayBtn")) || !p.WaitForReload(8)) return false;
    if (!p.InScene("GamePlay")) {
        p.Broke("Play led to the scene \"" + p.engine.ActiveScene().Name() + "\", not to the city");
        return false;
    }
    m_habits.AnswerConsent();
    if (p.Shown(p.Hud("CutScenePanel"))) {
        if (!p.Wait(2)) return false;
        p.Say("watches the intro for a moment, then skips it");
        p.Click(p.Hud("skipCutSceneBtn"));
        if (!p.Step(2)) return false;
    }
    if (p.Shown(p.Hud("InstructionsPanel"))) {
        p.Say("reads the welcome and presses Let's go");
        p.Click(p.Hud("InstructionsOk"));
    }
    p.ArrivedAt("Office");
    return p.Step(2);
}

bool AutoplayMenu::MenuTrip() {
    AutoplayPlayer& p = m_player;
    TripDone = true;
    p.Say("pauses and goes back to the main menu");
    if (!p.Click(p.Hud("PauseBtn")) || !p.Click(p.Hud("HomeBtn"))) return false;
    if (!p.WaitForReload(8)) return false;
    if (!p.InScene("Home")) {
        p.Broke("the pause menu's Main menu led to \"" + p.engine.ActiveScene().Name() + "\"");
        return false;
    }
    ++p.report.menuTrips;
    return PlayFromMenu();
}

}  // namespace carlot
