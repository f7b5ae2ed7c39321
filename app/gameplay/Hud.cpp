#include "app/AdLayer.h"
#include "app/gameplay/ContentFiles.h"
#include "app/gameplay/GamePlayBuilder.h"
#include "auction/AuctionManager.h"
#include "economy/CarInventory.h"
#include "economy/Career.h"
#include "frontend/AudioManager.h"
#include "hud/ChatView.h"
#include "hud/FirstStepGuide.h"
#include "hud/UI_Manager.h"
#include "platform/core/Log.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/visuals/Camera.h"
#include "world/GameManager.h"
#include "world/HideObject.h"
#include "world/selfTurnOff.h"

namespace carlot {

namespace {

// The view of a talk: eyes on the person and the car, and a minimap camera where the walker stood. It joins the
// layout's names so that UI_Manager.TalkView is wired with the rest.
SceneObject& BuildTalkView(Scene& scene, SceneObject& hud) {
    SceneObject& view = scene.Create("TalkView", &hud);
    auto& talk = view.Add<ChatView>();
    talk.Lens = scene.Create("TalkLens", &view).Add<Camera>().SelfAs<Camera>();
    talk.Map = scene.Create("TalkMap", &view).Add<MinimapCamera>().SelfAs<MinimapCamera>();
    view.SetActive(false);
    return view;
}

}  // namespace

// The heads-up display, from hud.json. It comes first in the scene, so that its controller registers before
// anything else is created.
void GamePlayBuilder::BuildHud() {
    m_hudLayout = UiLayout::Build(m_files.Read(m_assets / "hud.json"), *m_hud, m_log);
}

// Every reference of UI_Manager is an element of hud.json by the same name. Of the play controller and the
// inventory, only the minimap and the money shown after a sale are the HUD's: the rest of their references are
// the city's, set as it is built.
void GamePlayBuilder::WireHud() {
    m_hudLayout.AddNamed(BuildTalkView(m_scene, *m_hud));
    m_hudLayout.WireFields(*m_ui);
    UI_Manager& ui = *m_ui;
    if (ui.TravelPanels.size() < 4)
        m_log.Error("GamePlay: UI_Manager.TravelPanels needs at least 4 entries: add them in hud.json");
    if (ui.userTextBox.size() < 4 || ui.sellerTextBox.size() < 4)
        m_log.Error("GamePlay: the chat needs at least 4 rows in userTextBox and sellerTextBox: add them in hud.json");

    m_hudLayout.WireFields(*m_game, {"MiniMap"});
    if (auto* minimap = m_game->MiniMap.Get()) minimap->Show(m_walkerMap);
    // The money shown after a sale goes by itself; the not-enough-cash notice is closed by its own button.
    m_hudLayout.WireFields(*m_inventory, {"MoneyEmoji"});
    m_hudLayout.WireFields(m_hud->Add<FirstStepGuide>());
    m_hudLayout.WireFields(*m_career, {"RankText", "NextGoalText", "GoalNotice", "GoalNoticeText"});
    if (auto* emoji = m_inventory->MoneyEmoji.Get()) emoji->Add<selfTurnOff>();
    if (auto* notice = ui.NotEnoughCashPanel.Get()) notice->Add<HideObject>();

    // The auction's panels and lot card are the HUD's; its stage, doors, camera and audience are the auction
    // hall's. The lot's name and model have elements of their own, apart from the car card's.
    m_hudLayout.WireFields(*m_auction, {"CarBar", "Emoji", "CarWillBeDeliveredEmoji", "AuctionStartPanel", "AuctionUI",
                                        "StartingBiddingPrice", "CarYOM", "CarStatus", "OfferedBid", "BidCountDown",
                                        "PurchasedCarUI", "AuctionDoneOnceTxt", "NotEnoghCashPanel"});
    auto lotText = [&](const char* name) {
        SceneObject* element = m_hudLayout.Find(name);
        UiText* text = element ? element->Get<UiText>() : nullptr;
        if (!text) m_log.Error(std::string("GamePlay: hud.json has no text ") + name + " for the auction's lot card");
        return text ? text->SelfAs<UiText>() : Ref<UiText>();
    };
    m_auction->CarName = lotText("LotCarName");
    m_auction->CarModel = lotText("LotCarModel");
    // The winner's smile goes by itself, also after the last lot.
    if (auto* smile = m_auction->Emoji.Get()) smile->Add<selfTurnOff>();
}

// A control bound to an operation the game does not have yet (a later part of the game) is left unbound and
// starts working once the operation exists. Every button clicks through the audio manager that lives on.
void GamePlayBuilder::WireControls() {
    m_hudLayout.Connect([&](std::string_view target) -> UiBindTarget {
        UiBindTarget found;
        // The consent dialog answers the consent script of the ad controller that lives on through the loads.
        if (target == "GDPRScript") return ConsentScriptTarget();
        if (target == "AudioManager") {
            found.lookup = [] { return static_cast<Component*>(AudioManager::Instance.Get()); };
            found.lookupType = &AudioManager::StaticType();
            return found;
        }
        auto it = m_managers.find(target);
        found.component = it != m_managers.end() ? it->second : m_scene.FindComponentByTypeName(target);
        return found;
    });
    for (UiButton* button : m_hudLayout.Buttons())
        button->Listeners.push_back([] {
            if (auto* audio = AudioManager::Instance.Get()) audio->PlayButtonClick();
        });
}

}  // namespace carlot
