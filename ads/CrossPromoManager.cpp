#include "ads/CrossPromoManager.h"

#include "ads/AdController.h"
#include "ads/CrossPromotionDialog.h"
#include "analytics/ZeltAnalysisManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Json.h"

namespace carlot {

Ref<CrossPromoManager> CrossPromoManager::instance;
int CrossPromoManager::seq_CrossPromo = 0;
std::filesystem::path CrossPromoManager::CardsFile;

CARLOT_REFLECT(CrossPromoManager, FIELD(instance), FIELD(seq_CrossPromo), FIELD(CPObbject), FIELD(bannerAdObject),
               FIELD(nativeAdObject), FIELD(ZeltCrossPromotions), OP(ShowCrossPromotion), OP(ShowCrossPromo),
               OP(DestroyCrossPromotion), OP(FetchCrossPromos));

void CrossPromoManager::OnCreated() {
    // The manager created last takes over the handle.
    instance = SelfAs<CrossPromoManager>();
}

void CrossPromoManager::ShowCrossPromotion(bool isRewarded) {
    ShowCrossPromo(isRewarded);
}

// One dialog at a time; the turn moves on with each card shown.
void CrossPromoManager::ShowCrossPromo(bool isRewarded) {
    if (CPObbject) return;
    if (crossPromos.empty()) return;
    if (auto* reporter = ZeltAnalysisManager::Instance.Get())
        reporter->AdAnalysis(isRewarded ? "CP_REWARD" : "CP_INTERSTITIAL");
    // The turn is static while the list belongs to each manager, so the kept turn can lie past the
    // end of a shorter list: turn 4 with 3 cards starts again at 0.
    if (seq_CrossPromo < 0 || static_cast<std::size_t>(seq_CrossPromo) >= crossPromos.size()) seq_CrossPromo = 0;
    CrossPromoCreater& card = crossPromos[static_cast<std::size_t>(seq_CrossPromo)];
    // Written into the stored card because the dialog reads the flag from there; each showing
    // overwrites it.
    card.isRewarded = isRewarded;
    if (const SceneObject* dialogTemplate = ZeltCrossPromotions.Get()) {
        // The copy becomes a sibling of the ad controller's object; without a controller it gets
        // no parent.
        SceneObject* parent = nullptr;
        if (AdController* ads = AdController::instance.Get()) parent = ads->Owner().Parent();
        SceneObject& copy =
            GetScene().Instantiate(*dialogTemplate, dialogTemplate->Position(), dialogTemplate->Rotation(), parent);
        copy.SetActive(true);
        CPObbject = copy.SelfRef();
        if (auto* dialog = copy.Get<CrossPromotionDialog>()) dialog->SetCrossPromotion(card);
    } else {
        Logger().Error("CrossPromoManager has no ZeltCrossPromotions dialog to show \"" + card.game_Title +
                       "\" in: no cross-promotion this time");
    }
    // Wraps at the end: with 3 cards the turn goes 0, 1, 2, 0.
    seq_CrossPromo = static_cast<std::size_t>(seq_CrossPromo) + 1 >= crossPromos.size() ? 0 : seq_CrossPromo + 1;
}

void CrossPromoManager::DestroyCrossPromotion() {
    if (SceneObject* dialog = CPObbject.Get()) GetScene().Destroy(*dialog);
    CPObbject.Reset();
}

void CrossPromoManager::FetchCrossPromos() {
    // Nothing is cleared first, so a second call would list the file's cards twice.
    for (auto& card : ReadCards(CardsFile, Logger())) crossPromos.push_back(std::move(card));
}

void CrossPromoManager::CPObbject1(SceneObject* object) {
    CPObbject = object ? object->SelfRef() : Ref<SceneObject>();
}

std::vector<CrossPromoCreater> CrossPromoManager::ReadCards(const std::filesystem::path& file, Log& log) {
    std::vector<CrossPromoCreater> cards;
    JsonDocument document = JsonDocument::ReadFile(file);
    if (!document.Ok()) {
        log.Error(file.filename().string() + " " + document.Failure() + ": no cross-promotion cards");
        return cards;
    }
    for (const JsonValue& entry : document.Root()["cards"].Elements()) {
        CrossPromoCreater card;
        card.sprite_Icon = entry["sprite_Icon"].Text();
        card.sprite_Icon_IOS = entry["sprite_Icon_IOS"].Text();
        card.sprite_BG = entry["sprite_BG"].Text();
        card.sprite_Promo = entry["sprite_Promo"].Text();
        card.game_Title = entry["game_Title"].Text();
        card.game_Discription = entry["game_Discription"].Text();
        card.bundle_Id = entry["bundle_Id"].Text();
        card.ios_GameID = entry["ios_GameID"].Text();
        card.ratings_Android = static_cast<float>(entry["ratings_Android"].Double(0));
        card.ratings_IOS = static_cast<float>(entry["ratings_IOS"].Double(0));
        if (card.game_Title.empty()) {
            entry.Problem("a cross-promotion card needs a game_Title: left out");
            continue;
        }
        cards.push_back(std::move(card));
    }
    document.ReportNew([&](const std::string& problem) { log.Error(problem); });
    return cards;
}

}  // namespace carlot
