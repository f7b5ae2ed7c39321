#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Reflection.h"
#include "platform/services/AdsSdk.h"

namespace carlot {

// The player's consent to ads: asks the SDK whether this player must be asked, shows the consent form while the
// answer is required, and starts the ad initialisation when the flow ends or fails. The form is the game's own
// dialog, the element "ConsentPanel" of the HUD; its buttons answer through AcceptConsent and DeclineConsent.
class GDPRScript : public Component {
    CARLOT_COMPONENT(GDPRScript)
public:
    std::shared_ptr<ConsentForm> _consentForm;
    std::string testDeviceHashedId = "6A4F1C2D-8E3B-4B7A-9C0D-2F5E8A1B3C4D";  ///< the consent debug settings' device

    void OnFirstFrame() override;
    void OnConsentInfoUpdated(std::optional<FormError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, std::optional<FormError> error);
    void OnShowForm(std::optional<FormError> error);

    // The dialog's answer (its buttons, the console).
    void AcceptConsent();
    void DeclineConsent();
    bool AskingForConsent() const { return static_cast<bool>(m_answer); }

    void OnFrame() override;
    void OnDestroyed() override;

    static constexpr const char* kPanelName = "ConsentPanel";

private:
    void Answer(bool accepted);
    void ShowPanel();
    AdsSdk& Sdk();

    std::function<void(bool)> m_answer;  ///< while the dialog asks: how the answer reaches the form
    Ref<SceneObject> m_panel;            ///< the dialog on screen
    double m_lookedForPanelAt = -1e9;    ///< real time: a scene without the dialog is looked at once a second
    bool m_presenting = false;           ///< this script shows the network's consent form
};

}  // namespace carlot
