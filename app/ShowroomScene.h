#pragma once

#include "platform/core/Scene.h"

namespace carlot {

// "Showroom": every car of assets/cars.json in three bays side by side, 21 m apart, facing the viewing pivot (Demo,
// with the inspection camera behind it) that slides from bay to bay; a click brings a car in front of it to be turned
// and zoomed. The orbit camera (BikeRotationScript) looks all around the car inspected last. The screen is
// assets/showroom.json, run by the ShowroomHandler.
void BuildShowroomScene(Scene& scene);

}  // namespace carlot
