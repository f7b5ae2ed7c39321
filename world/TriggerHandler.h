#pragma once

#include <string_view>

#include "platform/core/ContactVolumes.h"
#include "platform/core/Reflection.h"

namespace carlot {

// The one dispatcher of the city's trigger zones. The walker (tagged "Player") and every car (tagged "Cars") carry
// it; each contact is looked up by this object's tag and the other volume's tag, and shows or hides a HUD control,
// records who or what the player is dealing with in GameManager, or starts a game action. Nothing in the game polls
// distances: everything offered at a place is offered here.
//
// A car touches a zone with several volumes at once (its body, the reach the walker steps into, its seller), and
// each reports its own contact: the zone counts as touched from the first of them to the last, so a visit to the
// repair bay or the office is one visit. That count is the only thing it keeps.
class TriggerHandler : public Component {
    CARLOT_COMPONENT(TriggerHandler)
public:
    void OnContactBegin(SceneObject& other) override;
    void OnContactPersist(SceneObject& other) override;
    void OnContactEnd(SceneObject& other) override;
    void OnDisabled() override;

private:
    ContactVolumes m_touching;

    bool Touches(std::string_view tag) const;  ///< some live object of that tag is in contact
    static void HidePersonButtons();
    void WalkerBegins(SceneObject& other);
    void CarBegins(SceneObject& other);
    void WalkerEnds(SceneObject& other);
    void CarEnds(SceneObject& other);
};

}  // namespace carlot
