/*
 * Checks which camera the screen shows as cameras go on and off, that a shared material's colour
 * reaches each mesh using it, and that the sky falls back to daylight. The camera tests share a
 * fixture whose scene starts with two cameras on and two off. The material and sky tests each
 * build an engine of their own.
 */
#include <gtest/gtest.h>

#include "platform/visuals/Camera.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/Sky.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::QuietOptions;

class Cameras : public ::testing::Test {
protected:
    Cameras() : engine(QuietOptions()) {
        engine.RegisterScene("GamePlay", [](Scene& s) {
            s.Create("VehicleCamera").Add<Camera>();
            auto& intro = s.Create("RaceIntroCams");
            for (const char* name : {"Cam0", "Cam1"}) {
                auto& cam = s.Create(name, &intro);
                // Switched off before the camera is added, so the intro cameras are never on
                // during start-up and do not count as switched on.
                cam.SetActive(false);
                cam.Add<Camera>();
            }
            s.Create("CarWashCam").Add<Camera>();
        });
        engine.LoadSceneNow("GamePlay");
    }
    // The path must name an existing object, since the result is dereferenced unchecked.
    SceneObject& Object(const char* path) { return *engine.ActiveScene().FindByPath(path); }
    std::string Showing() {
        // Null when no camera is on, which Showing turns into "nothing".
        Camera* camera = Camera::Rendering(engine);
        return camera ? camera->Owner().Name : "nothing";
    }

    Engine engine;
};

TEST_F(Cameras, TheScreenShowsTheCameraSwitchedOnLastThatIsStillOn) {
    EXPECT_EQ(Showing(), "CarWashCam") << "of the cameras on at the start, the last in the scene";
    Object("/RaceIntroCams/Cam0").SetActive(true);
    EXPECT_EQ(Showing(), "Cam0");
    Object("/RaceIntroCams/Cam1").SetActive(true);
    // Cam0 was switched on before Cam1, so taking it away does not change the picture.
    Object("/RaceIntroCams/Cam0").SetActive(false);
    EXPECT_EQ(Showing(), "Cam1");
    // Off and on again makes this camera the latest, although it is the first in the scene.
    Object("/VehicleCamera").SetActive(false);
    Object("/VehicleCamera").SetActive(true);
    EXPECT_EQ(Showing(), "VehicleCamera");
    // Disabling the component counts like switching off its object.
    Object("/VehicleCamera").Get<Camera>()->SetEnabled(false);
    EXPECT_EQ(Showing(), "Cam1") << "back to the one switched on before";
    // Cam1 itself stays on, but its parent takes it out. VehicleCamera's component is still
    // disabled, which leaves the car wash.
    Object("/RaceIntroCams").SetActive(false);
    EXPECT_EQ(Showing(), "CarWashCam");
    engine.ActiveScene().Destroy(Object("/CarWashCam"));
    // The destroyed camera is looked for only after a frame has passed.
    engine.Frame(1 / 60.0f);
    EXPECT_EQ(Showing(), "nothing");
}

TEST_F(Cameras, TheFarClipIsSetByNameAsTheRaceDoes) {
    Camera& camera = *Object("/VehicleCamera").Get<Camera>();
    // The argument arrives as text and is turned into the number 150.
    EXPECT_EQ(CallOperation(camera, "SetFarClip", "150"), "");
    EXPECT_EQ(camera.FarClip, 150);
}

TEST(Materials, ARepaintShowsOnEveryObjectSharingTheMaterialCopiesIncluded) {
    Engine engine(QuietOptions());
    Scene& scene = engine.ActiveScene();
    auto paint = Material::Create("EnemyCarMat0");
    auto& racerCar = scene.CreateTemplate("RacerCar");
    // Set on the template before it is copied, so both copies hold the same material and not one
    // of their own.
    racerCar.Add<MeshRenderer>().SetMaterial(paint);
    auto& first = scene.Instantiate(racerCar);
    auto& second = scene.Instantiate(racerCar);
    auto& opponent = scene.Create("RaceCarMesh").Add<MeshRenderer>();
    opponent.Materials = {Material::Create("Body"), Material::Create("Glass")};
    // Replaces the first of the two materials and keeps "Glass", as the printed list below shows.
    opponent.SetMaterial(paint);  // the opponent looks like the racer's car
    EXPECT_EQ(opponent.Materials.size(), 2u);

    // Changes the one shared material after all the meshes have it; nothing is set on the meshes
    // themselves.
    paint->MainColor = {0, 1, 1, 1};
    for (MeshRenderer* mesh : {first.Get<MeshRenderer>(), second.Get<MeshRenderer>(), &opponent})
        EXPECT_EQ(mesh->MainMaterial()->MainColor, (Color{0, 1, 1, 1}));
    EXPECT_EQ(opponent.Type().Field("Materials")->print(&opponent), "EnemyCarMat0\nGlass")
        << "as the console lists them";
}

TEST(Materials, TheSkyIsTheOneSetLastOrDaylight) {
    Engine engine(QuietOptions());
    Sky& sky = engine.Service<Sky>();
    ASSERT_TRUE(sky.Current());
    EXPECT_EQ(sky.Current()->Name, "Daylight");
    auto dusk = Material::Create("Dusk", {0.2f, 0.1f, 0.3f, 1}, {0.9f, 0.5f, 0.3f, 1});
    sky.Set(dusk);
    EXPECT_EQ(sky.Current(), dusk);
    // Null does not leave the sky empty: it brings back the default.
    sky.Set(nullptr);
    EXPECT_EQ(sky.Current()->Name, "Daylight");
}

}  // namespace
}  // namespace carlot
