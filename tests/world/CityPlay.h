#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {

// Small steps of play on the real city, shared by the tests of driving, buyers, services and the bus.

SceneObject& CarObject(PlayScene& play, std::string_view id);

// The player owns these cars, in this order, as purchases leave the store; the play scene is loaded again so that
// they stand in their parking slots.
void OwnCars(PlayScene& play, const std::vector<std::string>& ids);

// The car is the one in hand, as walking up to it or driving it onto a work bay makes it.
void Highlight(PlayScene& play, SceneObject& car);

// Frames of 1/60 s until `done` holds; the seconds that took, or a negative value after `limit` seconds without.
float AdvanceUntil(PlayScene& play, const std::function<bool()>& done, float limit);

std::vector<SceneObject*> BuyersInTheStreet(PlayScene& play);
bool Logged(const std::vector<std::string>& lines, std::string_view line);

}  // namespace carlot::testing
