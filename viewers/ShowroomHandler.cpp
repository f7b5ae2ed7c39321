/*
 * Switches between inspecting cars and orbiting one, and keeps the caption in step. OnFrame notes
 * the index of the selected car in m_lastCar, which LookAround later uses as the orbit's centre.
 * The two modes exclude each other: LookAround disables the inspector and activates the orbit
 * object, and BackToCars does the reverse.
 */
#include "viewers/ShowroomHandler.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace carlot {

CARLOT_REFLECT(ShowroomHandler, FIELD(Inspector), FIELD(Orbit), FIELD(InspectControls), FIELD(OrbitControls),
               FIELD(CarCaption), FIELD(Cars), FIELD(Captions), FIELD(Hint), FIELD(MenuSceneName), OP(LookAround),
               OP(BackToCars), OP(BackToMenu));

void ShowroomHandler::OnFirstFrame() {
    BackToCars();
}

void ShowroomHandler::LookAround() {
    // m_lastCar is -1 before any selection, and also after selecting an object that is not in
    // Cars.
    int car = m_lastCar >= 0 ? m_lastCar : AheadOfThePivot();
    SceneObject* centre = car >= 0 ? Cars[static_cast<std::size_t>(car)].Get() : nullptr;
    BikeRotationScript* orbit = Orbit.Get();
    // Leaves before anything is switched, so a missing car or orbit keeps the current mode whole.
    if (!centre || !orbit) return;
    m_lastCar = car;
    // The car goes back to its place first; the view follows it there.
    if (Demo* inspector = Inspector.Get()) {
        inspector->UnselectObject();
        inspector->SetEnabled(false);
    }
    // Set before the object is activated, so the view has its centre from its first frame.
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
    // Left alone when nothing is selected, so the last car is remembered after its release.
    if (selected) m_lastCar = IndexOf(&selected->Owner());
    const BikeRotationScript* orbit = Orbit.Get();
    bool orbiting = orbit && orbit->Owner().ActiveSelf();
    int shown = selected || orbiting ? m_lastCar : -1;
    // Captions may be shorter than Cars; an index past its end shows the hint.
    std::string caption = shown >= 0 && static_cast<std::size_t>(shown) < Captions.size()
                              ? Captions[static_cast<std::size_t>(shown)]
                              : Hint;
    if (UiText* text = CarCaption.Get(); text && text->Text != caption) text->Text = std::move(caption);
}

// The car whose place is nearest the line straight ahead of the pivot (where its sideways step has put it).
int ShowroomHandler::AheadOfThePivot() const {
    const Demo* inspector = Inspector.Get();
    // Uses the offset the pivot is heading for, so the answer is already right while it slides.
    // Starting at x 0 with posX 21, a car at 20 is 1 away and wins over one at 0, which is 21
    // away.
    const float across = inspector ? inspector->initPosition.x + inspector->posX : 0;
    int nearest = -1;
    float best = 0;
    for (std::size_t i = 0; i < Cars.size(); ++i) {
        const SceneObject* car = Cars[i].Get();
        if (!car) continue;
        float off = std::abs(car->Position().x - across);
        // The first car present is always taken; on a tie the earlier one stays.
        if (nearest < 0 || off < best) nearest = static_cast<int>(i), best = off;
    }
    return nearest;
}

int ShowroomHandler::IndexOf(const SceneObject* car) const {
    for (std::size_t i = 0; i < Cars.size(); ++i)
        if (Cars[i].Get() == car) return static_cast<int>(i);
    return -1;
}

}  // namespace carlot
