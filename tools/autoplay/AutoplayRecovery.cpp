#include "tools/autoplay/AutoplayRecovery.h"

namespace carlot {

bool AutoplayRecovery::Watch(float seconds) {
    const std::string button = m_player.Hud("RecoverCarBtn");
    m_troubleFor = m_player.Shown(button) ? m_troubleFor + seconds : 0;
    if (m_troubleFor <= m_patience) return false;
    m_player.Say("  the car is " + m_trouble + ": presses Recover car");
    m_player.Click(button);
    ++m_player.report.recoveries;
    m_troubleFor = 0;
    return true;
}

}  // namespace carlot
