#include "tests/world/CityPlay.h"

#include <algorithm>

#include "economy/CarEntity.h"

namespace carlot::testing {

SceneObject& CarObject(PlayScene& play, std::string_view id) {
    for (const auto& car : play.Inventory().AllCars)
        if (car && car->Get<CarEntity>() && car->Get<CarEntity>()->CarID == id) return *car;
    throw std::invalid_argument("the city has no car " + std::string(id));
}

void OwnCars(PlayScene& play, const std::vector<std::string>& ids) {
    std::string list = "{\"list\":[";
    for (const auto& id : ids) {
        const CarEntity& data = *CarObject(play, id).Get<CarEntity>();
        if (list.back() != '[') list += ',';
        list += SavedText({data.CarID, data.carName, data.carModel, data.carYear, data.carPrice, {}});
        play.Store().SetInt(id, 2);
    }
    play.Store().SetString("CarList", list + "]}");
    play.Store().Flush();
    play.Reload();
}

void Highlight(PlayScene& play, SceneObject& car) {
    play.Game().HighlightedCar = car.SelfRef();
}

float AdvanceUntil(PlayScene& play, const std::function<bool()>& done, float limit) {
    float passed = 0;
    while (!done()) {
        // `done` is asked first, so a condition that already holds gives 0 without running a
        // frame.
        if (passed > limit) return -1;
        play.engine.Frame(1.0f / 60);
        passed += 1.0f / 60;
    }
    return passed;
}

std::vector<SceneObject*> BuyersInTheStreet(PlayScene& play) {
    std::vector<SceneObject*> buyers;
    for (SceneObject* buyer : play.ActiveScene().FindAllByTag("Buyer"))
        if (!buyer->DestroyRequested()) buyers.push_back(buyer);
    return buyers;
}

bool Logged(const std::vector<std::string>& lines, std::string_view line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace carlot::testing
