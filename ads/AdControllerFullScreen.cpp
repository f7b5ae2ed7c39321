// The four full-screen formats of the ad controller: static, interstitial, rewarded and rewarded interstitial.
// Each request destroys the format's previous ad and asks the SDK for a new one. While the first loads run, one
// format's result asks for the next (rewarded -> static -> interstitial; a rewarded interstitial ends the phase);
// afterwards a request of one group (static, interstitial) waits in methodstobeloaded while the other group
// (the rewarded kinds) is being requested, and goes out when that request ends; so does a rewarded request that
// waited for static or interstitial.
#include <algorithm>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace carlot {

namespace {

// Turns a format into its slot in m_generation, so that array must have room for every AdType
// value passed in here.
int Index(AdType type) {
    return static_cast<int>(type);
}

}  // namespace

// Wraps work in a callback that can be raised from another thread: the call itself only posts, and
// work runs when the dispatcher gets to it. The dispatcher is looked up once, when the wrapper is
// made, so raising the event does not call GetEngine().
std::function<void()> AdController::OnMain(std::function<void(AdController&)> work) {
    return [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>(), work = std::move(work)] {
        dispatcher.Post([self, work] {
            // The controller may be gone by the time the posted task runs. self.Get() then gives
            // null and the event is dropped without touching it.
            if (auto* controller = self.Get()) work(*controller);
        });
    };
}

// The same hand-over as OnMain, for events that carry an argument and go to a member handler.
template <class Arg>
std::function<void(const Arg&)> AdController::OnMainWith(void (AdController::*handler)(const Arg&)) {
    return [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>(), handler](const Arg& arg) {
        // arg is captured by value because the reference is only sure to last while the event is
        // being raised, and the handler runs after that.
        dispatcher.Post([self, handler, arg] {
            if (auto* controller = self.Get()) (controller->*handler)(arg);
        });
    };
}

// Gives each request of a format a number of its own. If one request gets 1 and the next gets 2,
// the first answer finds 2 in m_generation, does not match and is discarded. The count must only
// go up, or an old answer could match again.
int AdController::NextGeneration(AdType type) {
    return ++m_generation[Index(type)];
}

// The conditions shared by the four requests here: a unit id is set, there is internet, the format
// is permitted and no request of it is outstanding. A false result does not say which one failed,
// so RequestAndLoadStaticlAd has to check again itself.
bool AdController::RequestGuard(const std::string& unitId, bool permission, bool outstanding) const {
    return !unitId.empty() && AdConstants::GetInternetStatus() && permission && !outstanding;
}

// Puts a format on the waiting list at most once, however often it is asked for while blocked, so
// one Forget is enough to clear it.
void AdController::Remember(AdType type) {
    if (std::find(methodstobeloaded.begin(), methodstobeloaded.end(), type) == methodstobeloaded.end())
        methodstobeloaded.push_back(type);
}

// Returns true only if the format was waiting. RunDeferredStaticAndInterstitial uses that answer
// to decide whether a request has to go out.
bool AdController::Forget(AdType type) {
    auto it = std::find(methodstobeloaded.begin(), methodstobeloaded.end(), type);
    if (it == methodstobeloaded.end()) return false;
    methodstobeloaded.erase(it);
    return true;
}

// After the first loads: a request of one group waits while the other group is being requested.
bool AdController::Deferred(AdType type, bool blocked) {
    // During the first loads nothing is put on the waiting list; the order then comes from each
    // result asking for the next format.
    if (!isFirstAdsFlowdone) return false;
    // For example, with a rewarded request under way, asking for static and then interstitial
    // leaves both in the list and sends neither. When the rewarded result arrives,
    // RunDeferredStaticAndInterstitial takes both out and requests them.
    if (blocked) {
        Remember(type);
        return true;
    }
    // The request is going out now, so an older waiting entry for the same format must go too, or
    // the next completion would request it a second time.
    Forget(type);
    return false;
}

// The events of one new ad, each taken to the main thread. The paid event only when the game reports revenue.
void AdController::Subscribe(FullScreenAd& ad, AdType type) {
    // Handlers are assigned rather than added, so each event of this ad has the one handler set
    // here. All of them go through OnMain or OnMainWith and so run as posted tasks, never inside
    // the SDK's own call.
    AdEvents& events = ad.Events;
    switch (type) {
        case AdType::STATIC:
            events.OnAdFullScreenContentOpened = OnMain([](AdController& c) { c.Callback_StaticAdShowing(); });
            events.OnAdFullScreenContentFailed = OnMainWith(&AdController::Callback_StaticAdShowingFailed);
            events.OnAdFullScreenContentClosed = OnMain([](AdController& c) { c.Callback_StaticAdClosed(); });
            if (sendAdPaidEvents) events.OnAdPaid = OnMainWith(&AdController::Callback_StaticAdPaidEvent);
            break;
        case AdType::INTERSTITIAL:
            events.OnAdFullScreenContentOpened = OnMain([](AdController& c) { c.Callback_InterstitialAdShowing(); });
            events.OnAdFullScreenContentFailed = OnMainWith(&AdController::Callback_InterstitialAdShowingFailed);
            events.OnAdFullScreenContentClosed = OnMain([](AdController& c) { c.Callback_InterstitialAdClosed(); });
            if (sendAdPaidEvents) events.OnAdPaid = OnMainWith(&AdController::Callback_InterstitialAdPaidEvent);
            break;
        case AdType::REWARDED:
            events.OnAdFullScreenContentOpened = OnMain([](AdController& c) { c.Callback_RewardedAdShowing(); });
            events.OnAdFullScreenContentFailed = OnMainWith(&AdController::Callback_RewardedAdShowingFailed);
            // The closed event may come on the network's thread: the handler itself only posts the decision.
            events.OnAdFullScreenContentClosed = OnMain([](AdController& c) { c.Callback_RewardedAdClosed(); });
            if (sendAdPaidEvents) events.OnAdPaid = OnMainWith(&AdController::Callback_RewardedAdPaidEvent);
            break;
        case AdType::REWARDED_INTERSTITIAL:
            events.OnAdFullScreenContentOpened =
                OnMain([](AdController& c) { c.Callback_RewardedInterstitialAdShowing(); });
            events.OnAdFullScreenContentFailed =
                OnMainWith(&AdController::Callback_RewardedInterstitialAdShowingFailed);
            events.OnAdFullScreenContentClosed =
                OnMain([](AdController& c) { c.Callback_RewardedInterstitialAdClosed(); });
            if (sendAdPaidEvents)
                events.OnAdPaid = OnMainWith(&AdController::Callback_RewardedInterstitialAdPaidEvents);
            break;
        // Open ads get no handlers from this method.
        case AdType::OPEN_AD:
            break;
    }
}

// Static, interstitial and rewarded ads are subscribed as soon as the SDK hands them over, before anything can be
// raised on them; an answer to an older request of the format is thrown away.
void AdController::RequestAndLoadStaticlAd() {
    // The guard gives one answer for several causes, and they need different handling: a request
    // already under way will bring its own result, while a missing id, connection or permission
    // means no result is coming.
    if (!RequestGuard(ANDROID_Static, AdConstants::showStaticAd, isStaticAdBeingRequested)) {
        if (isStaticAdBeingRequested && !ANDROID_Static.empty() && AdConstants::GetInternetStatus() &&
            AdConstants::showStaticAd)
            return;  // only the request under way stands in the way: nothing changes
        isStaticAdBeingRequested = false;
        // With no request there is no result to carry the chain on, so the first loads skip static
        // and go straight to interstitial. Without this they would stop here.
        if (!isFirstAdsFlowdone) RequestAndLoadInterstitialAd();
        return;
    }
    // Checked before the old ad is destroyed, so a request that has to wait leaves the current
    // static ad in place and still showable.
    if (Deferred(AdType::STATIC, isRewardedAdBeingRequested || isRewardedInterstitialAdBeingRequested)) return;
    GatedLine("------ REQUESTING STATIC AD -------");
    DestroyStaticAd();
    // From here until the result, the flag makes RequestGuard refuse a second static request and
    // makes Deferred hold back the rewarded kinds.
    isStaticAdBeingRequested = true;
    const int generation = NextGeneration(AdType::STATIC);
    // Static ads use the SDK's interstitial format; only the unit id sets them apart from the
    // interstitial request below.
    Sdk().LoadFullScreenAd(FullScreenFormat::Interstitial, ANDROID_Static, CreateAdRequest(),
                           [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>(), generation](
                               std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                               // The answer is passed to the main thread with its own copies of ad
                               // and error, so controller state is read and changed only in the
                               // posted task.
                               dispatcher.Post([self, generation, ad, error] {
                                   auto* c = self.Get();
                                   // Either the controller is gone or a newer static request has
                                   // taken a higher number. The late ad is destroyed here because
                                   // nothing will store it, and the flags are left alone because
                                   // they belong to the newer request.
                                   if (!c || c->m_generation[Index(AdType::STATIC)] != generation) {
                                       if (ad) ad->Destroy();
                                       return;
                                   }
                                   // A null ad is what counts as failure. If the SDK gave no error
                                   // with it, the handler receives a default AdError.
                                   if (!ad) return c->Callback_StaticAdLoadFailed(error.value_or(AdError{}));
                                   c->staticAd = ad;
                                   c->Subscribe(*ad, AdType::STATIC);
                                   c->Callback_StaticAdLoaded();
                               });
                           });
}

void AdController::RequestAndLoadInterstitialAd() {
    // The last link of the chain that starts with rewarded: a refused interstitial request asks
    // for no other format and changes no flag.
    if (!RequestGuard(ANDROID_Interstitial, AdConstants::showInterstitialAd, isInterstitialAdBeingRequested)) return;
    // Only the rewarded flags are looked at, so static and interstitial requests can run side by
    // side; they belong to the same group.
    if (Deferred(AdType::INTERSTITIAL, isRewardedAdBeingRequested || isRewardedInterstitialAdBeingRequested)) return;
    GatedLine("------ REQUESTING INTERSITIAL AD -------");
    DestroyInterstitialAd();
    isInterstitialAdBeingRequested = true;
    const int generation = NextGeneration(AdType::INTERSTITIAL);
    Sdk().LoadFullScreenAd(FullScreenFormat::Interstitial, ANDROID_Interstitial, CreateAdRequest(),
                           [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>(), generation](
                               std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                               dispatcher.Post([self, generation, ad, error] {
                                   auto* c = self.Get();
                                   // The same check as for static, against the interstitial's own
                                   // counter: a new static request does not make an interstitial
                                   // answer stale.
                                   if (!c || c->m_generation[Index(AdType::INTERSTITIAL)] != generation) {
                                       if (ad) ad->Destroy();
                                       return;
                                   }
                                   if (!ad) return c->Callback_InterstitialAdLoadFailed(error.value_or(AdError{}));
                                   c->interstitialAd = ad;
                                   c->Subscribe(*ad, AdType::INTERSTITIAL);
                                   c->Callback_InterstitialAdLoaded();
                               });
                           });
}

void AdController::RequestAndLoadRewardedAd() {
    if (!RequestGuard(ANDROID_Rewarded, AdConstants::showRewardedAd, isRewardedAdBeingRequested)) {
        // In the first loads a refused rewarded request passes straight on to static, just as its
        // loaded and failed handlers do.
        if (!isFirstAdsFlowdone) RequestAndLoadStaticlAd();
        return;
    }
    // The mirror of the static check: the rewarded kinds wait while static or interstitial is
    // being requested, but not for each other.
    if (Deferred(AdType::REWARDED, isStaticAdBeingRequested || isInterstitialAdBeingRequested)) return;
    GatedLine("------ REQUESTING REWARDED AD -------");
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    isRewardedAdBeingRequested = true;
    const int generation = NextGeneration(AdType::REWARDED);
    Sdk().LoadFullScreenAd(FullScreenFormat::Rewarded, ANDROID_Rewarded, CreateAdRequest(),
                           [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>(), generation](
                               std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                               dispatcher.Post([self, generation, ad, error] {
                                   auto* c = self.Get();
                                   if (!c || c->m_generation[Index(AdType::REWARDED)] != generation) {
                                       if (ad) ad->Destroy();
                                       return;
                                   }
                                   if (!ad) return c->Callback_RewardedAdLoadFailed(error.value_or(AdError{}));
                                   c->rewardedAd = ad;
                                   c->Subscribe(*ad, AdType::REWARDED);
                                   c->Callback_RewardedAdLoaded();
                               });
                           });
}

void AdController::RequestAndLoadRewardedInterstitialAd() {
    if (!RequestGuard(ANDROID_Rewarded_Interstitial, AdConstants::showRewardedInterstitialAd,
                      isRewardedInterstitialAdBeingRequested)) {
        // This format ends the first-load phase, so when it cannot be requested the phase has to
        // be ended here instead. Otherwise isFirstAdsFlowdone would stay false and Deferred would
        // not start holding requests back.
        if (!isFirstAdsFlowdone) {
            isFirstAdsFlowdone = true;
            canShowAds = true;
        }
        return;
    }
    if (Deferred(AdType::REWARDED_INTERSTITIAL, isStaticAdBeingRequested || isInterstitialAdBeingRequested)) return;
    GatedLine("------ REQUESTING REWARDED INTERSTITIAL AD -------");
    isRewardedInterstitialAdBeingRequested = true;
    if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
    const int generation = NextGeneration(AdType::REWARDED_INTERSTITIAL);
    Sdk().LoadFullScreenAd(FullScreenFormat::RewardedInterstitial, ANDROID_Rewarded_Interstitial, CreateAdRequest(),
                           [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<AdController>(), generation](
                               std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                               dispatcher.Post([self, generation, ad, error] {
                                   auto* c = self.Get();
                                   if (!c || c->m_generation[Index(AdType::REWARDED_INTERSTITIAL)] != generation) {
                                       if (ad) ad->Destroy();
                                       return;
                                   }
                                   // Success and failure are sorted out in
                                   // RewardedInterstitialAdLoadCallback, which is reached only by
                                   // the answer to the newest request.
                                   c->RewardedInterstitialAdLoadCallback(ad, error);
                               });
                           });
}

void AdController::RewardedInterstitialAdLoadCallback(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (!ad) {
        Callback_RewardedInterstitialAdLoadFailed(error.value_or(AdError{}));
        return;
    }
    // Stored before the loaded handler runs, because that handler works on the
    // rewardedInterstitialAd member and not on an argument.
    rewardedInterstitialAd = std::move(ad);
    Callback_RewardedInterstitialAdLoaded();
}

// Picks the request by type for callers that hold only an AdType. Each request still applies its
// own guard and waiting rule, so calling this does not mean a load starts.
void AdController::LoadAd(AdType type) {
    switch (type) {
        case AdType::STATIC:
            return RequestAndLoadStaticlAd();
        case AdType::INTERSTITIAL:
            return RequestAndLoadInterstitialAd();
        case AdType::REWARDED:
            return RequestAndLoadRewardedAd();
        case AdType::REWARDED_INTERSTITIAL:
            return RequestAndLoadRewardedInterstitialAd();
        case AdType::OPEN_AD:
            return RequestAndLoadOpenAd();
    }
}

// Tells the SDK to release the ad before the controller gives up its own pointer. With no ad held
// it does nothing, so it can be called before every request and after a failed load.
void AdController::DestroyStaticAd() {
    if (staticAd) staticAd->Destroy();
    staticAd.reset();
}

void AdController::DestroyInterstitialAd() {
    if (interstitialAd) interstitialAd->Destroy();
    interstitialAd.reset();
}

// The completion steps after the first loads: a rewarded result lets the static and interstitial requests that
// waited for it go out.
void AdController::RunDeferredStaticAndInterstitial() {
    // Callers must first make sure that neither rewarded kind is still being requested; otherwise
    // Deferred would put both formats straight back on the list. The entry is taken out before the
    // request, so nothing stays behind if the guard refuses it.
    if (Forget(AdType::STATIC)) RequestAndLoadStaticlAd();
    if (Forget(AdType::INTERSTITIAL)) RequestAndLoadInterstitialAd();
}

// The completion steps of static and interstitial: a video the player asked for while one of them loaded goes out
// now. Dropping it would leave the player waiting under the loading cover for a video never asked for, and the
// pending reward lost ("no video is ready"), though the network fills nearly every load.
void AdController::RunDeferredRewarded() {
    if (Forget(AdType::REWARDED)) RequestAndLoadRewardedAd();
    if (Forget(AdType::REWARDED_INTERSTITIAL)) RequestAndLoadRewardedInterstitialAd();
}

// Loaded and failed.
void AdController::Callback_StaticAdLoaded() {
    LogLine("------ STATIC AD LOADED -------");
    isStaticAdLoaded = true;
    isStaticAdBeingRequested = false;
    StaticAdLoaded();
    if (!isFirstAdsFlowdone) return RequestAndLoadInterstitialAd();
    if (!isInterstitialAdBeingRequested) RunDeferredRewarded();
}

void AdController::Callback_StaticAdLoadFailed(const AdError&) {
    DestroyStaticAd();
    LogLine("(------  LOAD FAILED STATIC AD ------");
    isStaticAdLoaded = true;
    isStaticAdBeingRequested = false;
    StaticAdLoadFailed();
    if (!isFirstAdsFlowdone) return RequestAndLoadInterstitialAd();
    if (!isInterstitialAdBeingRequested) RunDeferredRewarded();
}

void AdController::Callback_InterstitialAdLoaded() {
    LogLine("(------ INTERSTITIAL AD LOADED ------");
    isInterstitialLoaded = true;
    isInterstitialAdBeingRequested = false;
    VideoAdLoaded();
    if (isFirstAdsFlowdone && !isStaticAdBeingRequested) RunDeferredRewarded();
}

void AdController::Callback_InterstitialAdLoadFailed(const AdError&) {
    DestroyInterstitialAd();
    LogLine("(------ LOAD FAILED INTERSTITIAL AD ------");
    isInterstitialLoaded = true;
    isInterstitialAdBeingRequested = false;
    VideoAdLoadFailed();
    if (isFirstAdsFlowdone && !isStaticAdBeingRequested) RunDeferredRewarded();
}

void AdController::Callback_RewardedAdLoaded() {
    LogLine("(------ REWARDED AD LOADED ------");
    // Must be cleared before RunDeferredStaticAndInterstitial below, or the static and
    // interstitial requests would still find rewarded busy and go back to waiting.
    isRewardedAdBeingRequested = false;
    isRewardedAdLoaded = true;
    RewardedAdLoaded();
    canShowAds = true;
    if (!isFirstAdsFlowdone) return RequestAndLoadStaticlAd();
    // If the rewarded interstitial is still loading, its own result handler releases the waiting
    // formats instead.
    if (!isRewardedInterstitialAdBeingRequested) RunDeferredStaticAndInterstitial();
}

void AdController::Callback_RewardedAdLoadFailed(const AdError&) {
    if (rewardedAd) rewardedAd->Destroy();
    rewardedAd.reset();
    LogLine("(------ LOAD FAILED REWARDED AD ------");
    isRewardedAdBeingRequested = false;
    isRewardedAdLoaded = true;
    RewardedAdLoadFailed();
    // A failed rewarded load opens the way for ads just as a successful one does, and the chain
    // goes on to static in both cases.
    canShowAds = true;
    if (!isFirstAdsFlowdone) return RequestAndLoadStaticlAd();
    if (!isRewardedInterstitialAdBeingRequested) RunDeferredStaticAndInterstitial();
}

void AdController::Callback_RewardedInterstitialAdLoaded() {
    LogLine("(------ REWARDED INTERSTITIAL AD LOADED ------");
    isRewardedInterstitialLoaded = true;
    isRewardedInterstitialAdBeingRequested = false;
    RewardedInterstitialAdLoaded();
    // The first result of this format ends the first-load phase and sends nothing more. Later
    // results release the waiting static and interstitial requests, provided no rewarded request
    // is still running.
    if (!isFirstAdsFlowdone) {
        isFirstAdsFlowdone = true;
        canShowAds = true;
    } else if (!isRewardedAdBeingRequested) {
        RunDeferredStaticAndInterstitial();
    }
    if (rewardedInterstitialAd) Subscribe(*rewardedInterstitialAd, AdType::REWARDED_INTERSTITIAL);
}

void AdController::Callback_RewardedInterstitialAdLoadFailed(const AdError&) {
    if (rewardedInterstitialAd) rewardedInterstitialAd->Destroy();
    rewardedInterstitialAd.reset();
    LogLine("(------ LOAD FAILED REWARDED INTERSTITIAL AD ------");
    isRewardedInterstitialLoaded = true;
    isRewardedInterstitialAdBeingRequested = false;
    RewardedInterstitialAdLoadFailed();
    if (!isFirstAdsFlowdone) {
        isFirstAdsFlowdone = true;
        canShowAds = true;
    } else if (!isRewardedAdBeingRequested) {
        RunDeferredStaticAndInterstitial();
    }
}

// On screen.
void AdController::Callback_StaticAdShowing() {
    LogLine("(------ SHOWING STATIC AD ------");
    // The reporter may not exist; the ad is then shown without being counted, and the rest of the
    // handler still runs.
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->AdAnalysis("STATIC");
    isStaticAdBeingRequested = false;
    StaticAdShowing();
}

void AdController::Callback_InterstitialAdShowing() {
    LogLine("(------ SHOWING INTERSTITIAL AD ------");
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->AdAnalysis("INTERSTITIAL");
    isInterstitialAdBeingRequested = false;
    VideoAdShowing();
}

void AdController::Callback_RewardedAdShowing() {
    LogLine("(------ SHOWING REWARDED AD ------");
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->AdAnalysis("REWARDED");
    // Which rewarded kind was shown last is noted here only if a rewarded interstitial unit is
    // set. Without one the stored value stays as it was.
    if (!ANDROID_Rewarded_Interstitial.empty()) AdConstants::previousRewardedAdShown = RewardedAdsShowState::Rewarded;
    RewardedAdShowing();
    isRewardedAdBeingRequested = false;
}

void AdController::Callback_RewardedInterstitialAdShowing() {
    LogLine("(------ SHOWING REWARDED INTERSTITIAL AD ------");
    if (auto* reporter = ZeltAnalysisManager::Instance.Get()) reporter->AdAnalysis("REWARDED_INTERSTITIAL");
    AdConstants::previousRewardedAdShown = RewardedAdsShowState::RewardedInterstitial;
    RewardedInterstitialAdShowing();
    isRewardedInterstitialAdBeingRequested = false;
}

void AdController::Callback_StaticAdShowingFailed(const AdError&) {
    LogLine("(------ SHOWING FAILED STATIC AD ------");
    isStaticAdBeingRequested = false;
    StaticAdShowingFailed();
}

void AdController::Callback_InterstitialAdShowingFailed(const AdError&) {
    LogLine("(------ SHOWING FAILED INTERSTITIAL AD ------");
    isInterstitialAdBeingRequested = false;
    VideoAdShowingFailed();
}

void AdController::Callback_RewardedAdShowingFailed(const AdError&) {
    LogLine("(------ SHOWING FAILED REWARDED AD ------");
    // Runs before the failure notification, so whatever listens to RewardedAdShowingFailed finds
    // this step already done.
    NoRewardedAdAvailable();
    RewardedAdShowingFailed();
    isRewardedAdBeingRequested = false;
}

void AdController::Callback_RewardedInterstitialAdShowingFailed(const AdError&) {
    LogLine("(------ SHOWING FAILED REWARDED INTERSTITIAL AD ------");
    NoRewardedAdAvailable();
    RewardedInterstitialAdShowingFailed();
    rewardedInterstitialAd.reset();
    isRewardedInterstitialAdBeingRequested = false;
}

// Closed: every full-screen ad starts the interval before the next one; static and interstitial load their next ad at
// once; the rewarded kinds decide on the reward a little later, on the main thread, and wait for the player's next
// request.
void AdController::Callback_StaticAdClosed() {
    LogLine("(------ CLOSED STATIC AD ------");
    FullScreenAdClosed();
    isStaticAdBeingRequested = false;
    AdConstants::IsAdWasShowing = true;
    RequestAndLoadStaticlAd();
    StaticAdClosed();
}

void AdController::Callback_InterstitialAdClosed() {
    LogLine("(------ CLOSED INTERSTITIAL AD ------");
    FullScreenAdClosed();
    isInterstitialAdBeingRequested = false;
    AdConstants::IsAdWasShowing = true;
    VideoAdClosed();
    RequestAndLoadInterstitialAd();
}

void AdController::Callback_RewardedAdClosed() {
    LogLine("(------ CLOSED REWARDED AD ------");
    FullScreenAdClosed();
    isRewardedAdBeingRequested = false;
    GetEngine().Dispatcher().Post([self = SelfAs<AdController>()] {
        if (auto* c = self.Get()) c->StartSequence(c->DecideForReward());
    });
}

void AdController::Callback_RewardedInterstitialAdClosed() {
    LogLine("(------ CLOSED REWARDED INTERSTITIAL AD ------");
    FullScreenAdClosed();
    isRewardedInterstitialAdBeingRequested = false;
    AdConstants::IsAdWasShowing = true;
    GetEngine().Dispatcher().Post([self = SelfAs<AdController>()] {
        if (auto* c = self.Get()) c->StartSequence(c->DecideForReward());
    });
    rewardedInterstitialAd.reset();
}

// Only notes that the ad was watched far enough; nothing is handed out here, and the Reward
// argument is not used.
void AdController::Callback_RewardedAdEarnedReward(const Reward&) {
    GatedLine("------ WATCHED REWARDED AD ------");
    AdConstants::sawRewarded = true;
    AdConstants::sawCompleteRewardedAd = true;
}

void AdController::Callback_RewardedInterstitialAdEarnedReward(const Reward&) {
    GatedLine("------ WATCHED REWARDED INTERSTITIAL AD ------");
    AdConstants::sawRewarded = true;
    AdConstants::sawCompleteRewardedAd = true;
}

// Paid: the revenue goes to the analytics reporter's paid-impression cache, with the ad's response info.
namespace {
// Works on the ad the controller holds when the posted event runs. That pointer may be null by
// then, for instance after a rewarded interstitial has closed, and the value is then still
// reported, with an empty ResponseInfo.
template <class Ad>
void ReportPaid(std::string_view adString, const std::shared_ptr<Ad>& ad, const AdValue& value) {
    if (auto* reporter = ZeltAnalysisManager::Instance.Get())
        reporter->PaidAdAnalytics(adString, ad ? ad->GetResponseInfo() : ResponseInfo{}, value);
}
}  // namespace

void AdController::Callback_StaticAdPaidEvent(const AdValue& value) {
    LogLine("(------ PAID EVENT STATIC AD ------");
    ReportPaid("STATIC", staticAd, value);
}
void AdController::Callback_InterstitialAdPaidEvent(const AdValue& value) {
    LogLine("(------ PAID EVENT INTERSTITIAL AD ------");
    ReportPaid("INTERSTITIAL", interstitialAd, value);
}
void AdController::Callback_RewardedAdPaidEvent(const AdValue& value) {
    LogLine("(------ PAID EVENT REWARDED AD ------");
    ReportPaid("REWARDED", rewardedAd, value);
}
void AdController::Callback_RewardedInterstitialAdPaidEvents(const AdValue& value) {
    LogLine("(------ PAID EVENT REWARDED INTERSTITIAL AD ------");
    ReportPaid("REWARDED_INTERSTITIAL", rewardedInterstitialAd, value);
}

// The first loads, staggered so that start-up is not one burst of requests: nothing on a weak or limited device.
Sequence AdController::LoadingAds() {
    // Ends the sequence before either flag is set, so on such a device this method neither opens
    // the way for ads nor ends the first-load phase.
    if (AdConstants::isLowEndDevice || AdConstants::limitAds) co_return;
    co_await WaitRealSeconds(2);
    // Both flags are set before the first LoadAd. With isFirstAdsFlowdone still false, the static
    // result would ask for an interstitial again, on top of the one requested here.
    canShowAds = true;
    isFirstAdsFlowdone = true;
    // Interstitial goes out about 2 seconds after the start and static at about 4; the sequence
    // ends at about 6. The wait is for time, not for results, so both loads may overlap.
    LoadAd(AdType::INTERSTITIAL);
    co_await WaitRealSeconds(2);
    LoadAd(AdType::STATIC);
    co_await WaitRealSeconds(2);
}

// Show attempts: a loaded static or interstitial ad comes after the count-down cover; none loaded offers a
// cross-promotion and asks for one.
void AdController::ShowStaticAd() {
    // Kept for OnAdLoadingComplete, which uses it to try the same format again, so it is set even
    // when no ad is ready.
    cur_AdType = AdType::STATIC;
    // Holding an ad is not enough; the ad itself must also say that it can be shown now.
    if (staticAd && staticAd->CanShowAd()) {
        // Nothing is shown from here. The method leaves the choice in adtypeToShow, starts the
        // cover and returns.
        adtypeToShow = "Static";
        EnableCounterBeforeAd();
        return;
    }
    GatedLine("------ STATIC AD IS NOT READY YET -------");
    ShowCrossPromo(false);
    // Prepares an ad for the next attempt. If a load is already running, the guard turns this away
    // and that load carries on.
    RequestAndLoadStaticlAd();
}

void AdController::ShowInterstitialAd() {
    cur_AdType = AdType::INTERSTITIAL;
    if (interstitialAd && interstitialAd->CanShowAd()) {
        // The spelling is part of the value: code that compares adtypeToShow has to use exactly
        // these letters.
        adtypeToShow = "Interstial";
        EnableCounterBeforeAd();
        return;
    }
    ShowCrossPromo(false);
    RequestAndLoadInterstitialAd();
    GatedLine("------ INTERSTITIAL AD IS NOT READY YET -------");
}

void AdController::ShowRewardedAd() {
    RewardedAdTypeToShow = "Rewarded";
    ShowRewardedKind(false);
}

void AdController::ShowRewardedInterstitialAd() {
    RewardedAdTypeToShow = "RewardedInterstitial";
    ShowRewardedInterstitialAdFunc();
}

void AdController::ShowRewardedInterstitialAdFunc() {
    // Set again here so that the choice is also right when this method is called directly and not
    // through ShowRewardedInterstitialAd.
    RewardedAdTypeToShow = "RewardedInterstitial";
    ShowRewardedKind(true);
}

// The common path of both rewarded buttons. It does not look for an ad already held: it asks for a
// new one, and a request that goes out destroys the old ad first.
void AdController::ShowRewardedKind(bool interstitialKind) {
    // Without a connection the player gets the dialogue, and neither the request nor the cover is
    // started.
    if (!AdConstants::isInternetReachable()) {
        StartSequence(ShowDialogue(internetNotAvailable));
        return;
    }
    if (interstitialKind)
        RequestAndLoadRewardedInterstitialAd();
    else
        RequestAndLoadRewardedAd();
    if (SceneObject* cover = RewardAdsCounter.Get()) cover->SetActive(true);
}

// Repeats the last static or interstitial attempt. If the ad is still not ready, the Show method
// takes its usual path of a cross-promotion and another request. Any other format in cur_AdType is
// ignored.
void AdController::OnAdLoadingComplete() {
    if (cur_AdType == AdType::INTERSTITIAL) {
        GatedLine("------ Loading Complete For INTERSTITIAL AD -------");
        ShowInterstitialAd();
    } else if (cur_AdType == AdType::STATIC) {
        GatedLine("------ Loading Complete For STATIC AD -------");
        ShowStaticAd();
    }
}

}  // namespace carlot
