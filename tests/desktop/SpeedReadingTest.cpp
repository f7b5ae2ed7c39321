#include <gtest/gtest.h>

#include "desktop/SpeedReading.h"
#include "platform/vehicles/CarController.h"
#include "tests/world/CityPlay.h"
#include "world/GameManager.h"

namespace carlot::testing {

// The speedometer reads the car the player drives, and nothing while the player walks.
TEST(SpeedReading, ReadsTheDrivenCarOnlyWhileItIsDriven) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    OwnCars(play, {"Car01"});
    Scene& scene = play.ActiveScene();
    EXPECT_FALSE(SpeedReading::Of(scene)) << "walking";

    SceneObject& car = CarObject(play, "Car01");
    Highlight(play, car);
    play.Game().RidePurchasedCar();
    auto& controller = *car.Get<CarController>();
    controller.Throttle = 1;
    play.engine.Advance(2);
    ASSERT_TRUE(SpeedReading::Of(scene));
    EXPECT_GT(*SpeedReading::Of(scene), 10);
    EXPECT_FLOAT_EQ(*SpeedReading::Of(scene), controller.SpeedKmh());

    controller.Throttle = 0;
    play.Game().TurnOnFPS();
    EXPECT_FALSE(SpeedReading::Of(scene)) << "got out";
}

}  // namespace carlot::testing
