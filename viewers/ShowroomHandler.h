#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/ui/UiText.h"
#include "viewers/BikeRotationScript.h"
#include "viewers/Demo.h"

namespace carlot {

// The showroom: the catalogue's cars in bays, inspected one at a time from the viewing pivot (Demo), or looked at
// from all sides with the orbit camera (BikeRotationScript) around the car inspected last. It names the car at
// hand and takes the player back to the main menu.
class ShowroomHandler : public Component {
    CARLOT_COMPONENT(ShowroomHandler)
public:
    Ref<Demo> Inspector;
    Ref<BikeRotationScript> Orbit;     ///< its object is off while inspecting
    Ref<SceneObject> InspectControls;  ///< the buttons and hints of the inspection
    Ref<SceneObject> OrbitControls;    ///< those of the orbit view
    Ref<UiText> CarCaption;
    std::vector<Ref<SceneObject>> Cars;  ///< the cars to look at
    std::vector<std::string> Captions;   ///< what each of them is, in the order of Cars
    std::string Hint = "Click a car to look at it closely";
    std::string MenuSceneName = "Home";

    // The orbit view around the car inspected last (before any, the one straight ahead of the pivot), and back.
    void LookAround();
    void BackToCars();
    void BackToMenu();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    int IndexOf(const SceneObject* car) const;
    int AheadOfThePivot() const;
    int m_lastCar = -1;
};

}  // namespace carlot
