#pragma once

#include <string>

#include "ads/CrossPromoCreater.h"
#include "platform/core/Reflection.h"
#include "platform/core/Sequence.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiText.h"

namespace carlot {

// The dialog that shows one promoted game: its picture, title and description, a button to its store page and a
// close cross. In its rewarded form it stands in for a rewarded video: it can be closed only after six seconds,
// and closing it then pays the reward.
class CrossPromotionDialog : public Component {
    CARLOT_COMPONENT(CrossPromotionDialog)
public:
    Ref<UiElement> crossPromoBG, img_BG, img_Icon, crossPromoObj;
    Ref<UiText> txt_Title, txt_Discription, closeText, rewardedTimer;
    Ref<SceneObject> btn_Get, btn_Cross, btn_cross_Menu, giftIcon, crossImage;
    bool isRewarded = false;
    std::string bundleId, appID;

    void SetCrossPromotion(const CrossPromoCreater& crossPromo);
    Sequence StartRewarded();
    void GetGame();
    void CloseAd();
    void HideNativeBanner();
    void OnDisabled() override;

    // The store page of a package id, or "" for an id that is none (it may not change the address).
    static std::string StorePage(std::string_view packageId);

private:
    void Closable(bool closable);
    std::uint64_t m_nativeBannerShow = 0;
};

}  // namespace carlot
