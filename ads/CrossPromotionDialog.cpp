/*
 * Fills the dialog with one promoted game and leads its buttons to the store page or back to the
 * ad controller. SetCrossPromotion copies the card's data, wires the buttons and either unlocks
 * the close cross at once or starts the StartRewarded countdown. CloseAd has CrossPromoManager
 * destroy the dialog and then tells AdController which kind of ad has ended. Meanwhile a
 * subscription to nativeBannerShowMethod keeps native banners hidden, until OnDisabled ends it.
 */
#include "ads/CrossPromotionDialog.h"

#include <cctype>
#include <functional>

#include "ads/AdConstants.h"
#include "ads/AdController.h"
#include "ads/CrossPromoManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/WebOpener.h"
#include "platform/ui/UiButton.h"

namespace carlot {

CARLOT_REFLECT(CrossPromotionDialog, FIELD(crossPromoBG), FIELD(img_BG), FIELD(img_Icon), FIELD(crossPromoObj),
               FIELD(txt_Title), FIELD(txt_Discription), FIELD(closeText), FIELD(rewardedTimer), FIELD(btn_Get),
               FIELD(btn_Cross), FIELD(btn_cross_Menu), FIELD(giftIcon), FIELD(crossImage), FIELD(isRewarded),
               FIELD(bundleId), FIELD(appID), OP(GetGame), OP(CloseAd), OP(HideNativeBanner));

namespace {

// A picture's name gives its panel a colour of its own.
Color ColourOf(const std::string& picture) {
    // The hash is split into three digits with 7, 5 and 5 values, which makes 175 colours. A hash
    // of 100 gives 2, 4 and 2, so red 0.31, green 0.48 and blue 0.40. A name keeps its colour
    // within a run; std::hash promises no more than that.
    const std::size_t h = std::hash<std::string>{}(picture);
    return {0.15f + static_cast<float>(h % 7) * 0.08f, 0.12f + static_cast<float>((h / 7) % 5) * 0.09f,
            0.2f + static_cast<float>((h / 35) % 5) * 0.1f, 1};
}

void Paint(const Ref<UiElement>& element, const std::string& picture) {
    // An empty name leaves the panel's colour as it was.
    if (auto* e = element.Get(); e && !picture.empty()) e->Background = ColourOf(picture);
}

void Interactable(const Ref<SceneObject>& object, bool on) {
    if (SceneObject* o = object.Get())
        if (auto* button = o->Get<UiButton>()) button->Interactable = on;
}

void Alpha(const Ref<SceneObject>& object, float alpha) {
    if (SceneObject* o = object.Get())
        if (auto* e = o->Get<UiElement>()) e->Background.a = alpha;
}

}  // namespace

// On a desktop the screen is never landscape-left with a native banner beside it: the dialog sits in the middle,
// and a native banner that comes up meanwhile is hidden again.
void CrossPromotionDialog::SetCrossPromotion(const CrossPromoCreater& crossPromo) {
    HideNativeBanner();
    // A nonzero token means the dialog is already subscribed, so a repeated call adds no second
    // callback. The callback holds a Ref instead of this, because a raise works on a copy of the
    // list and can still reach a dialog that has gone.
    if (AdController::instance && !m_nativeBannerShow)
        m_nativeBannerShow = AdController::nativeBannerShowMethod.Add([self = SelfAs<CrossPromotionDialog>()] {
            if (auto* dialog = self.Get()) dialog->HideNativeBanner();
        });
    Owner().SetActive(true);
    AdConstants::IsAdWasShowing = true;
    Paint(crossPromoBG, crossPromo.sprite_BG.empty() ? crossPromo.sprite_Promo : crossPromo.sprite_BG);
    Paint(img_Icon, crossPromo.sprite_Icon);
    Paint(img_BG, crossPromo.sprite_Promo);
    SetText(txt_Title, crossPromo.game_Title);
    SetText(txt_Discription, crossPromo.game_Discription);
    bundleId = crossPromo.bundle_Id;
    appID = crossPromo.ios_GameID;
    isRewarded = crossPromo.isRewarded;
    auto self = SelfAs<CrossPromotionDialog>();
    if (SceneObject* get = btn_Get.Get())
        if (auto* button = get->Get<UiButton>()) {
            button->OnClick.clear();
            button->Listeners.push_back([self] {
                if (auto* dialog = self.Get()) dialog->GetGame();
            });
        }
    // The small cross in the corner closes the dialog as the close button does.
    for (const Ref<SceneObject>* cross : {&btn_Cross, &btn_cross_Menu})
        if (SceneObject* object = cross->Get())
            if (auto* button = object->Get<UiButton>()) {
                button->OnClick.clear();
                button->Listeners.push_back([self] {
                    if (auto* dialog = self.Get()) dialog->CloseAd();
                });
            }
    if (isRewarded) {
        StartSequence(StartRewarded());
    } else {
        if (auto* timer = rewardedTimer.Get()) timer->Owner().SetActive(false);
        Closable(true);
    }
}

void CrossPromotionDialog::Closable(bool closable) {
    Interactable(btn_cross_Menu, closable);
    Interactable(btn_Cross, closable);
    Show(giftIcon, !closable);
    // Shown in both states: while locked, the cross is only dimmed to alpha 0.5 and takes no
    // clicks.
    Show(btn_Cross, true);
    if (auto* text = closeText.Get()) text->Owner().SetActive(closable);
    Alpha(crossImage, closable ? 1.0f : 0.5f);
}

Sequence CrossPromotionDialog::StartRewarded() {
    if (auto* timer = rewardedTimer.Get()) timer->Owner().SetActive(true);
    Closable(false);
    Show(btn_Cross, true);
    // Six passes of one second each, from "REWARD IN 5s" to "REWARD IN 0s". The end of the
    // countdown only unlocks the cross; the reward waits for CloseAd.
    for (int i = 5; i >= 0; --i) {
        SetText(rewardedTimer, "REWARD IN " + std::to_string(i) + "s");
        co_await WaitRealSeconds(1);
    }
    if (auto* timer = rewardedTimer.Get()) timer->Owner().SetActive(false);
    Closable(true);
}

std::string CrossPromotionDialog::StorePage(std::string_view packageId) {
    if (packageId.empty() || packageId.size() > 255) return {};
    // An id such as "com.game&x=1" gives an empty string, so it cannot add a parameter to the
    // address. The cast is needed because isalnum is undefined for the negative values a plain
    // char can hold.
    for (char c : packageId)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_')) return {};
    return "https://play.google.com/store/apps/details?id=" + std::string(packageId);
}

void CrossPromotionDialog::GetGame() {
    const std::string page = StorePage(bundleId);
    if (page.empty()) {
        Logger().Error("the promoted game's package id \"" + bundleId + "\" is no package id: its page is not opened");
        return;
    }
    // The dialog stays open after this, and no reward is paid for the visit.
    GetEngine().Service<WebOpener>().Open(page);
}

void CrossPromotionDialog::CloseAd() {
    // The manager empties its dialog handle before the controller is told, so a card requested
    // from the calls below is not turned away as a second dialog.
    if (auto* manager = CrossPromoManager::instance.Get()) manager->DestroyCrossPromotion();
    AdController* ads = AdController::instance.Get();
    if (!ads) return;
    // A rewarded card pays whatever cur_AdType says; an unrewarded one reports only for the two
    // types below.
    if (isRewarded)
        ads->GaveReward();
    else if (ads->cur_AdType == AdType::STATIC)
        ads->StaticAdClosed();
    else if (ads->cur_AdType == AdType::INTERSTITIAL)
        ads->VideoAdClosed();
}

void CrossPromotionDialog::HideNativeBanner() {
    if (AdController* ads = AdController::instance.Get(); ads && ads->IsNativeBannerAdAvailable())
        ads->HideBannerAd(BannerAdTypes::NATIVE);
}

void CrossPromotionDialog::OnDisabled() {
    // BannerNotice counts its tokens from 1, so 0 matches no entry when there was no subscription.
    // Going back to 0 lets a later SetCrossPromotion subscribe again.
    AdController::nativeBannerShowMethod.Remove(m_nativeBannerShow);
    m_nativeBannerShow = 0;
}

}  // namespace carlot
