#include "viewers/ShowroomHandler.h"

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(ShowroomHandler, FIELD(Inspector), FIELD(Orbit), FIELD(InspectControls), FIELD(OrbitControls),
               FIELD(CarCaption), FIELD(Cars), FIELD(Captions), FIELD(Hint), FIELD(MenuSceneName), OP(LookAround),
               OP(BackToCars), OP(BackToMenu));

void ShowroomHandler::OnFirstFrame() {
    BackToCars();
}

void ShowroomHandler::LookAround() {
    if (Cars.empty()) return;
    int car = m_lastCar >= 0 ? m_lastCar : 0;
    SceneObject* centre = Cars[static_cast<std::size_t>(car)].Get();
    BikeRotationScript* orbit = Orbit.Get();
    if (!centre || !orbit) return;
    m_lastCar = car;
    // The car goes back to its place first; the view follows it there.
    if (Demo* inspector = Inspector.Get()) {
        inspector->UnselectObject();
        inspector->SetEnabled(false);
    }
    orbit->target = centre->SelfRef();
    orbit->Owner().SetActive(true);
    Show(InspectControls, false);
    Show(OrbitControls, true);
}

void ShowroomHandler::BackToCars() {
    if (BikeRotationScript* orbit = Orbit.Get()) orbit->Owner().SetActive(false);
    if (Demo* inspector = Inspector.Get()) inspector->SetEnabled(true);
    Show(OrbitControls, false);
    Show(InspectControls, true);
}

void ShowroomHandler::BackToMenu() {
    GetEngine().LoadScene(MenuSceneName);
}

void ShowroomHandler::OnFrame() {
    const Demo* inspector = Inspector.Get();
    const Selected* selected = inspector ? inspector->currentSelected.Get() : nullptr;
    if (selected) m_lastCar = IndexOf(&selected->Owner());
    const BikeRotationScript* orbit = Orbit.Get();
    bool orbiting = orbit && orbit->Owner().ActiveSelf();
    int shown = selected || orbiting ? m_lastCar : -1;
    std::string caption = shown >= 0 && static_cast<std::size_t>(shown) < Captions.size()
                              ? Captions[static_cast<std::size_t>(shown)]
                              : Hint;
    if (UiText* text = CarCaption.Get(); text && text->Text != caption) text->Text = std::move(caption);
}

int ShowroomHandler::IndexOf(const SceneObject* car) const {
    for (std::size_t i = 0; i < Cars.size(); ++i)
        if (Cars[i].Get() == car) return static_cast<int>(i);
    return -1;
}

}  // namespace carlot
