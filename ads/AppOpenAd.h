#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "platform/services/AdsSdk.h"

namespace carlot {

class AdController;

// The ad controller's app-open ad: one kept loaded, offered when the player comes back to the game and, when the
// splash asks, once at the start. Never right after another full-screen ad has closed: AdConstants::IsAdWasShowing,
// set by every full-screen show and close, lets the next offer pass without showing and is cleared by it. Works on
// the controller's openAd and isOpenAdBeingRequested (set from the show to the close: no second one meanwhile).
class AppOpenAd {
public:
    // The controller it works for, given again at each use: a copied controller (a template's) brings its copy.
    AppOpenAd& For(AdController& controller) {
        m_owner = &controller;
        return *this;
    }

    void RequestAppOpenAtStartOfGame();  ///< loads whatever holds
    void RequestAndLoadOpenAd();         ///< loads only while it may be shown: connectivity, an id, the format on
    void LoadOpenAdCallBack(std::shared_ptr<FullScreenAd> appOpenAd, std::optional<AdError> error);

    // The show decisions: on the player's return, and at the start (which leaves the banners alone and loads
    // whatever holds when there is no ad yet). At the start, nothing is shown or loaded while the consent question
    // is unanswered: no ad is asked for before the player's answer.
    void ShowAdIfAvailable();
    void ShowAppOpenAdAtFirstTimeIfAvailable();
    // The app-open ad asked for by a placement: only once ads may show, with connectivity, none showing and the
    // format allowed.
    void Offer();

    void Callback_OpenAdLoaded();
    void Callback_OpenAdLoadFailed();
    void Callback_OpenAdAdShowing();
    void Callback_OpenAdShowingFailed();
    void Callback_OpenAdClosed();
    void CallBack_OpenAdPaidEvent(const AdValue& value);

private:
    AdController& Ads() { return *m_owner; }
    void Decide(bool onReturn);
    void Load();
    void LogGated(std::string_view text);

    AdController* m_owner = nullptr;
};

}  // namespace carlot
