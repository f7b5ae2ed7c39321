#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"

namespace carlot {

// What must hold however the game is played, checked from outside while the autoplay plays, as an auditor would:
// no negative (or non-numeric) cash, the stored cash and the HUD's the wallet's, every car marked owned in the saved
// list and every listed car marked owned, the saved list the one in play, every owned car in its parking slot after the
// play scene is loaded, no line at error level but the game's own diagnostics, and no fault caught by the runtime.
// Each check returns what broke, in words for the summary, or "" when all holds.
class AutoplayChecks {
public:
    explicit AutoplayChecks(Engine& engine);

    // The lines the game writes at error level on purpose, as its diagnostics: these, and only these, may appear.
    static bool IsDiagnosticLine(std::string_view text);
    // A fault the runtime caught and logged ("GameManager.OnFrame failed: ..."): a crash as far as the player goes.
    static bool IsCaughtFault(std::string_view text);

    // The log lines since the last call (every one of them, so the caller calls it after every frame).
    std::string CheckLog();
    // The wallet's balance: a number, not below zero, and (once its scene has started) the one stored and shown, and
    // the sum of the books.
    std::string CheckCash(bool sceneStarted);
    // The saved list against the ownership keys of every car seen, and (once its scene has started, so that the
    // inventory has loaded) against the inventory's list in play.
    std::string CheckSavedList(bool sceneStarted);
    // Right after the first frame of a freshly loaded play scene: every owned car, in list order, in its slot.
    std::string CheckParking();

    int DiagnosticLines() const { return m_diagnosticLines; }

private:
    void LearnCarIds();

    Engine& m_engine;
    std::vector<std::string> m_carIds;  ///< every car id any play scene of this run has held
    Ref<SceneObject> m_learntIn;        ///< an object of the scene whose cars are learnt; empty once it is replaced
    int m_diagnosticLines = 0;
    int m_booksCount = -1;  ///< the entries the books held when last summed
    double m_booksSum = 0;
};

}  // namespace carlot
