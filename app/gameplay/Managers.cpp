#include "app/AdLayer.h"
#include "app/FrontEndKit.h"
#include "app/gameplay/GamePlayBuilder.h"
#include "auction/AuctionManager.h"
#include "economy/CarInventory.h"
#include "economy/Career.h"
#include "economy/PlayerWallet.h"
#include "hud/UI_Manager.h"
#include "platform/core/Log.h"
#include "world/GameManager.h"

namespace carlot {

void GamePlayBuilder::BuildManagers() {
    m_hud = &Make("HUD", nullptr);
    m_ui = &m_hud->Add<UI_Manager>();
    SceneObject& game = Make("GameManager", nullptr);
    m_game = &game.Add<GameManager>();
    SceneObject& inventory = Make("CarInventory", nullptr);
    m_inventory = &inventory.Add<CarInventory>();
    inventory.Add<CarInventory::CarManager>();
    SceneObject& wallet = Make("PlayerWallet", nullptr);
    SceneObject& auction = Make("AuctionManager", nullptr);
    m_auction = &auction.Add<AuctionManager>();
    SceneObject& career = Make("Career", nullptr);
    m_career = &career.Add<Career>();
    m_career->Plan = CareerPlan::LoadFile(m_assets / "career.json", m_log);
    m_career->GoalReachedClip = {"goal", 1.2f};
    m_managers = {{"UI_Manager", m_ui},          {"GameManager", m_game},
                  {"CarInventory", m_inventory}, {"PlayerWallet", &wallet.Add<PlayerWallet>()},
                  {"AuctionManager", m_auction}, {"Career", m_career}};
    // Like the audio manager: a scene played on its own brings its own ad layer, one living on steps aside.
    MakeAdController(m_scene, m_assets);
}

// A scene played on its own (tests, the console, the headless runner) brings its own audio manager; when one lives
// on from an earlier scene, this one steps aside as soon as it is created.
void GamePlayBuilder::BuildAudio(const JsonValue& audio) {
    FrontEndKit::BuildAudioManager(m_scene, audio, m_log, "GamePlay");
}

}  // namespace carlot
