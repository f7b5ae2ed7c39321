#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiText.h"

namespace carlot {

// The house ad on the game's screen: a full-screen panel in the HUD's style with the promotion's picture (a panel
// in the promotion's colour with its title, its text and an accent), a count-down to the close control, and the
// game's time and sound held while it shows. A rewarded ad earns its reward once its watch time has run; closing it
// before that skips it, and pays nothing.
class HouseAdScreen : public Component {
    CARLOT_COMPONENT(HouseAdScreen)
public:
    float CloseAfterSeconds = 5;  ///< real time before a static or interstitial ad can be closed
    float WatchSeconds = 10;      ///< real time a rewarded ad runs for its reward
    Ref<SceneObject> FullScreenAdPanel;
    Ref<UiElement> AdPicture, AdAccent;
    Ref<UiText> AdHeadline, AdBody, AdKindText, AdCountdownText;
    Ref<SceneObject> AdCloseBtn, AdSkipBtn;

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnDestroyed() override;

    // What the player does with the ad: its buttons and the console. Each returns "" or why nothing happened.
    std::string TryClose();  ///< the close control; a rewarded ad not watched to the end is skipped
    std::string TryClick();  ///< the promotion itself
    std::string TryWatch();  ///< the count-down run out at once, then closed: a rewarded ad pays
    void CloseAd();
    void SkipAd();
    void ClickAd();

    bool Showing() const { return m_showing; }
    double SecondsLeft() const;
    // What the ad layer has on screen now, one line each: the ad, the covers, the question, the notices.
    static std::vector<std::string> OnScreen(Scene& scene);

private:
    void Present(const HouseAd& ad, FullScreenFormat format, HouseAdShowing showing);
    void Finish(bool watched);
    bool Rewarded() const;
    void UpdateControls();

    HouseAd m_ad;
    FullScreenFormat m_format = FullScreenFormat::Interstitial;
    HouseAdShowing m_answer;
    bool m_showing = false;
    bool m_countedDown = false;
    bool m_presenting = false;  ///< this screen draws the network's full-screen ads
    double m_shownAt = 0;
    float m_heldTimeScale = 1;
    float m_heldVolume = 1;
};

}  // namespace carlot
