#pragma once

#include <filesystem>
#include <vector>

#include "ads/CrossPromoCreater.h"
#include "platform/core/Reflection.h"

namespace carlot {

class Log;

// The cross-promotion of the publisher's other games, on the ad controller's object: shows one card at a time in
// the dialog "ZeltCrossPromotions", in turn through the list, when a static or interstitial ad is not there or no
// rewarded video is.
class CrossPromoManager : public Component {
    CARLOT_COMPONENT(CrossPromoManager)
public:
    static Ref<CrossPromoManager> instance;
    static int seq_CrossPromo;  ///< the next card; kept through scene loads
    std::vector<CrossPromoCreater> crossPromos;
    Ref<SceneObject> CPObbject;  ///< the dialog on screen, or none
    Ref<SceneObject> bannerAdObject, nativeAdObject;
    Ref<SceneObject> ZeltCrossPromotions;  ///< the dialog's template

    void OnCreated() override;
    void ShowCrossPromotion(bool isRewarded);
    void ShowCrossPromo(bool isRewarded);
    void DestroyCrossPromotion();
    const std::vector<CrossPromoCreater>& GetCrossPromotions() const { return crossPromos; }
    void FetchCrossPromos();

    SceneObject* CPObbject1() const { return CPObbject.Get(); }
    void CPObbject1(SceneObject* object);

    // The cards of a file: {"cards": [{"game_Title": ..., "bundle_Id": ...}]}. A card that cannot be read is one
    // log line and is left out.
    static std::vector<CrossPromoCreater> ReadCards(const std::filesystem::path& file, Log& log);
    static std::filesystem::path CardsFile;  ///< the game's cards, which FetchCrossPromos appends
};

}  // namespace carlot
