/*
 * Runs the consent flow that comes before the ads: ask for the consent state, load the form, show
 * it while an answer is required, then have AdController initialise the ads. SDK callbacks are
 * posted to the engine's dispatcher and reach the script through a weak reference. When the house
 * network is in use, its form is drawn by this script: the network's callback is held in m_answer
 * until AcceptConsent or DeclineConsent passes it the player's choice.
 */
#include "ads/GDPRScript.h"

#include "ads/AdController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/Ads.h"

namespace carlot {

CARLOT_REFLECT(GDPRScript, FIELD(testDeviceHashedId), OP(LoadConsentForm), OP(AcceptConsent), OP(DeclineConsent));

namespace {

std::string FormErrorText(const FormError& error) {
    return "Consent error " + std::to_string(error.ErrorCode) + ": " + error.Message;
}

}  // namespace

// The SDK answers on a thread of its own: each answer is taken to the main thread, and dropped if the script has
// gone by then.
void GDPRScript::OnFirstFrame() {
    if (Owner().DestroyRequested()) return;  // a later scene's ad layer, stepping aside for the one that lives on
    ConsentDebugSettings debug;
    debug.Geography = DebugGeography::EEA;
    debug.TestDeviceHashedIds = {testDeviceHashedId};
    ConsentRequestParameters parameters;
    parameters.TagForUnderAgeOfConsent = false;
    parameters.DebugSettings = debug;
    Logger().Info("ccc" + debug.ToString());
    if (auto* house = GetEngine().Service<Ads>().House()) {
        // Remembered so that OnDestroyed removes the presenter only if this script installed one;
        // a copy that stepped aside must not unhook the live script's.
        m_presenting = true;
        house->SetConsentPresenter([self = SelfAs<GDPRScript>()](HouseAdNetwork::ConsentAnswer answer) {
            if (auto* script = self.Get()) {
                script->m_answer = std::move(answer);
                script->ShowPanel();
            }
        });
    }
    Sdk().RequestConsentInfoUpdate(parameters, [&dispatcher = GetEngine().Dispatcher(),
                                                self = SelfAs<GDPRScript>()](std::optional<FormError> error) {
        dispatcher.Post([self, error] {
            if (auto* script = self.Get()) script->OnConsentInfoUpdated(error);
        });
    });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<FormError> error) {
    if (error) {
        Logger().Error(FormErrorText(*error));
        // A failed consent request still starts the ads, so the game does not wait for an answer
        // that will not come.
        if (auto* controller = AdController::instance.Get()) controller->InitializeAds();
        return;
    }
    if (Sdk().IsConsentFormAvailable()) LoadConsentForm();
    // Otherwise the controller's own start-up initialises the ads.
}

void GDPRScript::LoadConsentForm() {
    Sdk().LoadConsentForm([&dispatcher = GetEngine().Dispatcher(), self = SelfAs<GDPRScript>()](
                              std::shared_ptr<ConsentForm> form, std::optional<FormError> error) {
        dispatcher.Post([self, form, error] {
            if (auto* script = self.Get()) script->OnLoadConsentForm(form, error);
        });
    });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<ConsentForm> consentForm, std::optional<FormError> error) {
    if (error) {
        Logger().Error(FormErrorText(*error));
        if (auto* controller = AdController::instance.Get()) controller->InitializeAds();
        return;
    }
    // Held as a member so that the form stays alive while it is on screen and its callback is
    // pending.
    _consentForm = std::move(consentForm);
    // This test ends the cycle with OnShowForm: once the status is no longer Required, a reloaded
    // form is kept but not shown.
    if (Sdk().GetConsentStatus() == ConsentStatus::Required && _consentForm)
        _consentForm->Show(
            [&dispatcher = GetEngine().Dispatcher(), self = SelfAs<GDPRScript>()](std::optional<FormError> showError) {
                dispatcher.Post([self, showError] {
                    if (auto* script = self.Get()) script->OnShowForm(showError);
                });
            });
}

// Closed: the form is loaded again (and shown again while consent is still required), then the ads may start.
void GDPRScript::OnShowForm(std::optional<FormError> error) {
    if (error) {
        Logger().Error(FormErrorText(*error));
        return;
    }
    LoadConsentForm();
    if (auto* controller = AdController::instance.Get()) controller->InitializeAds();
}

void GDPRScript::AcceptConsent() {
    Answer(true);
}

void GDPRScript::DeclineConsent() {
    Answer(false);
}

void GDPRScript::Answer(bool accepted) {
    if (!m_answer) {
        Logger().Warning(std::string("GDPRScript: nothing asks for consent now: the answer \"") +
                         (accepted ? "accept" : "decline") + "\" is not taken");
        return;
    }
    // The callback is taken out and the member cleared before the call, because answering may
    // bring up another request that sets m_answer anew. The explicit null is needed, since a
    // moved-from function has no guaranteed state.
    auto answer = std::move(m_answer);
    m_answer = nullptr;
    if (auto* panel = m_panel.Get()) panel->SetActive(false);
    m_panel.Reset();
    answer(accepted);
}

void GDPRScript::ShowPanel() {
    if (!m_answer) return;
    // Stamped before the search, so a scene without the panel also waits a full second for the
    // next try.
    m_lookedForPanelAt = Clock().RealTime;
    SceneObject* panel = GetScene().Find(kPanelName);
    if (!panel) return;  // a scene without the dialog: it comes up in the next scene that has one
    m_panel = panel->SelfRef();
    panel->SetActive(true);
}

void GDPRScript::OnFrame() {
    // Searching goes on only while an answer is awaited and no panel is held.
    if (!m_answer || m_panel) return;
    if (Clock().RealTime - m_lookedForPanelAt >= 1.0) ShowPanel();
}

void GDPRScript::OnDestroyed() {
    if (!m_presenting) return;
    // The service is looked up and tested, since it may not be there when the script is destroyed.
    if (auto* ads = GetEngine().FindService<Ads>())
        if (auto* house = ads->House()) house->SetConsentPresenter(nullptr);
}

AdsSdk& GDPRScript::Sdk() {
    return GetEngine().Service<Ads>().Sdk();
}

}  // namespace carlot
