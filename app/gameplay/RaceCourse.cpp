#include <algorithm>

#include "app/gameplay/GamePlayBuilder.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/AiCarController.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/FramingCamera.h"
#include "platform/visuals/Material.h"
#include "world/EnemyWonTrigger.h"
#include "world/GameManager.h"
#include "world/offerRaceBet.h"

namespace carlot {

// The race course: the drag strip with its start and finish lines, the starting spots of the player and the
// opponent, the cameras of the count-down and the finish, the computer-driven opponent, and the street racers who
// offer a bet. The grandstand and the start gantry are buildings of city.json.
void GamePlayBuilder::BuildRace(const JsonValue& race) {
    SceneObject& root = Make("RaceCourse", m_city);
    for (const auto& paint : ListOf(race["paints"]))
        m_game->EnemyCarMat.push_back(
            Material::Create("RacerPaint" + std::to_string(m_game->EnemyCarMat.size()), ColorOf(paint)));
    if (m_game->EnemyCarMat.empty())
        m_game->EnemyCarMat.push_back(Material::Create("RacerPaint0", {0.8f, 0.1f, 0.1f, 1}));
    auto racerPaint = [&](int index) {
        auto count = static_cast<int>(m_game->EnemyCarMat.size());
        return m_game->EnemyCarMat[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
    };

    // The race set is switched on for a race only: the finish line, the markings and the barriers.
    const JsonValue strip = race["strip"];
    float from = strip["from"].Float(-200), to = strip["to"].Float(200);
    float z = strip["z"].Float(-200), width = strip["width"].Float(14);
    SceneObject& path = Make("RacePath", &root);
    SceneObject& track = Make("Track", &path, {(from + to) * 0.5f, 0.02f, z});
    Mesh(track, MeshRenderer::Kind::Box, {to - from, 0.02f, width}, Paint({0.16f, 0.16f, 0.18f, 1}));
    auto white = Paint({0.95f, 0.95f, 0.95f, 1});
    SceneObject& startLine = Make("StartLine", &path, Vec3Of(race["playerStart"]["pos"]) + Vec3{2.5f, 0.04f, -3});
    Mesh(startLine, MeshRenderer::Kind::Box, {0.6f, 0.02f, width}, white);
    const JsonValue finish = race["finish"];
    SceneObject& finishLine = ZoneObject("FinishLine", &path, finish, "Finish");
    SceneObject& finishPaint = Make("Paint", &finishLine);
    finishPaint.SetLocalPosition({0, 0.04f - finishLine.Position().y, 0});
    Mesh(finishPaint, MeshRenderer::Kind::Box, {1, 0.02f, Vec3Of(finish["size"], {2, 3, 14}).z}, white);
    auto barrier = Paint({0.9f, 0.2f, 0.15f, 1});
    for (float side : {-1.0f, 1.0f}) {
        SceneObject& wall = Make(side < 0 ? "BarrierSouth" : "BarrierNorth", &path,
                                 {(from + to) * 0.5f, 0.5f, z + side * (width * 0.5f + 0.6f)});
        Mesh(wall, MeshRenderer::Kind::Box, {to - from, 1, 0.4f}, barrier);
        Solid(wall, {to - from, 1, 0.4f});
    }
    path.SetActive(false);
    m_game->RacePath = path.SelfRef();

    m_game->RacePlayerPos = Make("RacePlayerPos", &root, PoseOf(race["playerStart"], kRideHeight)).SelfRef();
    Pose opponentStart = PoseOf(race["opponentStart"], kRideHeight);
    m_game->RaceCarPosForAI = Make("RaceCarPosForAI", &root, opponentStart).SelfRef();
    m_game->AfterRacePos = Make("AfterRacePos", &root, PoseOf(race["afterRace"], kRideHeight)).SelfRef();
    m_game->RouteToGoRaceCourt = Make("RouteToGoRaceCourt", &root, RequiredVec3(race["routeDestination"])).SelfRef();
    int c = 0;
    for (const auto& cam : ListOf(race["introCams"]))
        m_game->RaceIntroCams.push_back(
            CameraObject("RaceIntroCam" + std::to_string(c++), &root, PoseOf(cam), false).SelfRef());
    m_game->RaceFinishCam = CameraObject("RaceFinishCam", &root, PoseOf(race["finishCam"]), false).SelfRef();
    SceneObject& offerCam = Make("RaceOfferCam", &root);
    m_game->RaceOfferCam = offerCam.Add<FramingCamera>().SelfAs<FramingCamera>();
    offerCam.SetActive(false);

    // The opponent: a computer-driven car painted like the racer who made the bet. It carries no "Cars" tag, so
    // only the player's car takes part in the game's contacts.
    SceneObject& opponent = Make("RaceOpponent", &root, opponentStart);
    auto& body = opponent.Add<RigidBody>();
    body.Mass = 1200;
    body.IsKinematic = true;
    Solid(opponent, {1.8f, 0.8f, 4.2f}, {0, 0.15f, 0});
    auto& engine = opponent.Add<CarController>();
    m_game->RaceCarMesh = CarBody(opponent, CarShape::Of("sports"), racerPaint(0)).SelfAs<MeshRenderer>();
    const JsonValue pace = race["opponent"];
    engine.MaxAcceleration = pace["maxAcceleration"].Float(engine.MaxAcceleration);
    engine.MaxSpeed = pace["maxSpeed"].Float(engine.MaxSpeed);
    opponent.Add<EnemyWonTrigger>();
    auto& driver = opponent.Add<AiCarController>();
    driver.BrakingDeceleration = pace["brakingDeceleration"].Float(driver.BrakingDeceleration);
    SceneObject& route = Make("OpponentPath", &root);
    int w = 0;
    for (const auto& point : ListOf(race["opponentPath"]))
        driver.Waypoints.push_back(
            Make("Waypoint" + std::to_string(w++), &route, RequiredGroundPoint(point) + Vec3{0, kRideHeight, 0})
                .SelfRef());
    driver.SetEnabled(false);
    m_game->EnemyCar = driver.SelfAs<AiCarController>();

    SceneObject& racers = Make("StreetRacers", &root);
    int r = 0;
    for (const auto& spot : ListOf(race["racers"])) {
        std::string index = std::to_string(r++);
        SceneObject& racer = Make("StreetRacer" + index, &racers, PoseOf(spot));
        Person(racer, {0.12f, 0.12f, 0.14f, 1}, "Enemy");
        racer.Add<offerRaceBet>().MatNum = spot["matNum"].Int();
        SceneObject& car = Make("StreetRacerCar" + index, &racers, PoseOf(spot["car"], kRideHeight));
        CarShape shape = CarShape::Of("sports");
        shape.CabinRake += 3.0f * static_cast<float>(r % 3);  // each racer's car a little its own
        shape.Height -= 0.03f * static_cast<float>(r % 2);
        CarBody(car, shape, racerPaint(spot["matNum"].Int()));
        Solid(car, {1.8f, 0.8f, 4.2f}, {0, 0.15f, 0});
    }
}

}  // namespace carlot
