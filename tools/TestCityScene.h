#pragma once

#include <string>

#include "platform/math/Math.h"

namespace carlot {

class Engine;
class Scene;
class SceneObject;

// A drivable car as the test city builds it ("Cars" tag, a 1200 kg body, the chassis collider and a car
// controller), its origin the centre of mass; kinematic when parked. No body mesh.
SceneObject& BuildTestCar(Scene& scene, std::string name, Vec3 at, bool parked);

// A small flat city block for trying out the world simulation: ground, a ring road ("RoadLoop", its corners as
// waypoints in driving order) around a block of buildings, a trigger zone tagged "Zone" across the road's east
// side, a parked car ("ParkedCar", tagged "Cars", kinematic, engine off) just south of the zone and facing it, the
// walker ("Walker", tagged "Player") on the pavement west of the zone, and a driving camera ("DrivingCamera",
// switched off) aimed at the car. Tests build their fixtures on it; the desktop shows it as "TestCity".
void BuildTestCity(Scene& scene);

// Registers the test city as "TestCity" beside the game's scenes, for `carlot --scene TestCity`.
void RegisterTestCityScene(Engine& engine);

}  // namespace carlot
