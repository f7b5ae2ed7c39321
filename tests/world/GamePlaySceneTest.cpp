#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/GamePlayScene.h"
#include "economy/CarCatalogue.h"
#include "economy/CarEntity.h"
#include "platform/core/Reflection.h"
#include "platform/minimap/MinimapCamera.h"
#include "platform/minimap/MinimapRenderer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/store/Json.h"
#include "platform/vehicles/CarController.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/CarLook.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/ModelLook.h"
#include "tests/platform/EmptyReferences.h"
#include "tests/world/PlaySceneFixture.h"
#include "world/HideObject.h"
#include "world/selfTurnOff.h"

namespace carlot::testing {

TEST(GamePlayScene, BuildsWithoutAComplaint) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    play.engine.Advance(3);
    // The log is drained only here, so an error from the build, the first frame or the three
    // seconds after it fails the test, and the comparison prints its text.
    EXPECT_EQ(play.TakeErrors(), std::vector<std::string>{});
}

TEST(GamePlayScene, EveryReferenceTheManagersHoldIsWired) {
    PlayScene play;
    play.Start();
    // What play hands around (the car, buyer, seller and racer at hand) starts empty.
    EXPECT_EQ(
        EmptyReferences(play.Game(), {"HighlightedCar", "HighlightedBuyer", "HighlightedSeller", "HighlightedRacer"}),
        std::vector<std::string>{});
    EXPECT_EQ(EmptyReferences(play.Hud()), std::vector<std::string>{});
    EXPECT_EQ(EmptyReferences(play.Inventory(), {}), std::vector<std::string>{});
    EXPECT_EQ(EmptyReferences(play.Audio(), {}), std::vector<std::string>{});
    EXPECT_FALSE(play.Game().SkyBoxes.empty());
    EXPECT_FALSE(play.Game().EnemyCarMat.empty());
}

// Every reference of UI_Manager is the hud.json element of its own name, or the hud.json list of its name in order:
// a field wired to the wrong element, or left out, fails here by name.
TEST(GamePlayScene, TheHudIsWiredByTheNamesOfItsElements) {
    PlayScene play;
    play.Start();
    UI_Manager& ui = play.Hud();
    auto hud = JsonDocument::ReadFile(std::filesystem::path(CARLOT_TEST_ASSETS_DIR) / "hud.json");
    ASSERT_TRUE(hud.Ok());
    int wired = 0;
    for (const FieldInfo& field : ui.Type().fields) {
        if (!field.assign) continue;
        SCOPED_TRACE(field.name);
        std::vector<std::string> expected{field.name};
        if (field.isList) {
            expected.clear();
            for (const auto& name : hud.Root()["lists"][field.name].Elements()) expected.push_back(name.Text());
        }
        std::vector<std::string> names;
        for (SceneObject* target : field.targets(&ui)) {
            ASSERT_TRUE(target);
            EXPECT_EQ(target->Path().rfind("/HUD/", 0), 0u) << target->Path();
            names.push_back(target->Name);
        }
        EXPECT_EQ(names, expected);
        ++wired;
    }
    EXPECT_GT(wired, 60);

    // The HUD's parts of the other managers, and what the builder adds to them.
    auto* minimap = play.Game().MiniMap.Get();
    ASSERT_TRUE(minimap);
    EXPECT_EQ(minimap->Owner().Path(), "/HUD/BasePanel/MiniMap");
    EXPECT_EQ(minimap->ShownCamera.Get(), play.Walker().Get<MinimapCamera>());
    ASSERT_TRUE(play.Inventory().MoneyEmoji);
    EXPECT_EQ(play.Inventory().MoneyEmoji->Name, "MoneyEmoji");
    EXPECT_TRUE(play.Inventory().MoneyEmoji->Get<selfTurnOff>());
    EXPECT_TRUE(ui.NotEnoughCashPanel->Get<HideObject>());
    for (auto* button : play.ActiveScene().FindComponents<UiButton>(true)) {
        SCOPED_TRACE(button->Owner().Path());
        EXPECT_FALSE(button->Listeners.empty()) << "every button clicks";
    }
}

TEST(GamePlayScene, TheCityHoldsEveryPlaceTheGameVisits) {
    PlayScene play;
    play.Start();
    GameManager& game = play.Game();
    // The list has one entry for each location name the game knows. A name that city.json lacks
    // leaves its entry empty rather than shortening the list, so the size stays six and the
    // indexes keep their meaning.
    EXPECT_EQ(game.FPS_Positons.size(), 6u);
    EXPECT_GE(game.BoughtCarPos.size(), 10u);
    EXPECT_GE(game.SkyBoxes.size(), 3u);
    EXPECT_GE(game.RaceIntroCams.size(), 4u);
    EXPECT_GE(game.Buyers.size(), 1u);
    EXPECT_GE(play.Hud().TravelPanels.size(), 4u);
    EXPECT_GE(play.Hud().userTextBox.size(), 4u);
    EXPECT_GE(play.Hud().sellerTextBox.size(), 4u);
    for (const auto& buyer : game.Buyers) {
        EXPECT_EQ(buyer->Tag, "Buyer");
        EXPECT_TRUE(buyer->IsTemplate());
        EXPECT_GE(buyer->ChildCount(), 1u) << "the chat switches a buyer's first child on";
    }
    for (const char* tag : {"Player", "Cars", "Computer", "Door", "BusStop", "Seller", "Auction", "Enemy",
                            "PaintPlatform", "CarWash", "CarRepair", "Office", "Finish", "Blocks"}) {
        SCOPED_TRACE(tag);
        EXPECT_FALSE(play.ActiveScene().FindAllByTag(tag, true).empty());
    }
    // The stops follow the entries of city.json, where even an unknown name gets one, so this
    // count also fails when the file gains or loses a location.
    EXPECT_EQ(play.ActiveScene().FindAllByTag("BusStop").size(), 6u);
}

TEST(GamePlayScene, EveryCatalogueCarStandsInTheCityWithItsChildren) {
    PlayScene play;
    play.Start();
    auto catalogue = CarCatalogue::Load(play.engine.Logger());
    auto& cars = play.Inventory().AllCars;
    ASSERT_GE(catalogue.Cars().size(), 24u);
    ASSERT_EQ(cars.size(), catalogue.Cars().size());
    int damaged = 0, dirty = 0;
    std::set<std::string> ids;
    for (const auto& object : cars) {
        ASSERT_TRUE(object);
        auto* car = object->Get<CarEntity>();
        ASSERT_TRUE(car);
        SCOPED_TRACE(car->CarID);
        ids.insert(car->CarID);
        EXPECT_EQ(object->Tag, "Cars");
        // The order of the children is part of the contract: 0 is the seller, 1 the dirt and 2 the
        // dents. The count is asserted first because the lines below index them directly.
        ASSERT_GE(object->ChildCount(), 3u);
        EXPECT_EQ(object->Child(0)->Tag, "Seller");
        // Dirt shows only when both sources agree: the car is marked DirtyCar and the store holds
        // "Yes" under its id plus "Dirty", such as Car01Dirty. A DirtyCar with any other stored
        // value must have its dirt switched off.
        EXPECT_EQ(object->Child(1)->ActiveSelf(),
                  car->DirtyCar && play.Store().GetString(car->CarID + "Dirty") == "Yes");
        EXPECT_EQ(object->Child(2)->ActiveSelf(), car->Damaged);
        const auto* entry = catalogue.Find(car->CarID);
        ASSERT_TRUE(entry);
        EXPECT_EQ(car->carPrice, entry->price);
        // Drawn as its entry's look, in its own paint (also under its dents), its wheels where its controller has them.
        const auto* look = object->Get<CarLook>();
        ASSERT_TRUE(look);
        EXPECT_EQ(look->Shape(), entry->look);
        EXPECT_EQ(look->WheelBase, object->Get<CarController>()->WheelBase);
        EXPECT_EQ(look->WheelRadius, object->Get<CarController>()->WheelRadius);
        EXPECT_EQ(object->Get<MeshRenderer>()->MainMaterial(), car->CarMat);
        EXPECT_EQ(object->Child(1)->Get<ModelLook>()->Model, "CarDirt");
        EXPECT_EQ(object->Child(2)->Get<ModelLook>()->Model, "CarDamage");
        EXPECT_EQ(object->Child(2)->Get<MeshRenderer>()->MainMaterial(), car->CarMat);
        // Only cars standing in the junk yard count, so the checks after the loop ask for at least
        // one damaged and one dirty car there. A car that is both raises both counts.
        if (car->Damaged && entry->location == "JunkYard") ++damaged;
        if (car->DirtyCar && entry->location == "JunkYard") ++dirty;
    }
    // The set drops repeats, so two cars sharing an id would make it smaller than the list. With
    // equal list sizes and every id found in the catalogue, distinct ids mean that cars and
    // entries pair up one to one.
    EXPECT_EQ(ids.size(), cars.size()) << "every car object has its own id";
    EXPECT_GT(damaged, 0);
    EXPECT_GT(dirty, 0);
}

TEST(GamePlayScene, TheWalkerStandsOnTheGroundAndOnlyOneCameraShows) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    // Read after the first frame that Start runs, so placing the walker during that frame does not
    // count as sliding.
    Vec3 start = play.Walker().Position();
    play.engine.Advance(2);
    EXPECT_LT(Near(play.Walker().Position(), start), 0.05f) << "the walker sinks or slides at the arrival spot";
    Camera* showing = Camera::Rendering(play.engine);
    ASSERT_TRUE(showing);
    EXPECT_EQ(showing->Owner().Parent(), &play.Walker()) << "play starts in the walker's eyes";
}

// The lamps and trees along the streets stand where nothing else does: no building, car, person, sign or zone
// where the player does something is over their spot or within a metre of it.
TEST(GamePlayScene, StreetLampsAndTreesStandClearOfEverything) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    play.engine.Advance(0.1f);
    auto& physics = play.engine.Service<PhysicsWorld>();
    // Parameters is one flat list of floats, and stride is how many belong to one lamp or tree.
    // The first two are its x and z: with a stride of 3, the third lamp starts at index 6, and 60
    // lamps need 180 floats.
    const struct {
        const char* name;
        std::size_t stride;
        std::size_t atLeast;
    } rows[] = {{"StreetLamps", 3, 60}, {"Trees", 4, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SceneObject* object = play.ActiveScene().Find(row.name);
        ASSERT_TRUE(object);
        const auto& at = object->Get<ModelLook>()->Parameters;
        EXPECT_GE(at.size() / row.stride, row.atLeast);
        // Testing i + 1 keeps the read of z inside the list even when the last group is
        // incomplete.
        for (std::size_t i = 0; i + 1 < at.size(); i += row.stride) {
            Vec3 spot{at[i], 0, at[i + 1]};
            // The ray starts 40 m up and is 50 m long, so it reaches 10 m below height 0. The
            // first thing it meets must be the ground; a roof or branch over the spot would be hit
            // earlier and named instead.
            auto hit = physics.Raycast(spot + Vec3{0, 40, 0}, {0, -1, 0}, 50, true);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->Object->Name, "Ground") << spot.x << ", " << spot.z;
            // The capsule has a radius of 1 m and is 3 m high, centred at 1.6 m, so it spans
            // heights 0.1 to 3.1. The 10 cm gap at the bottom keeps the ground itself from
            // counting as an overlap.
            EXPECT_TRUE(physics.CapsuleOverlaps(1, 3, spot + Vec3{0, 1.6f, 0}).empty()) << spot.x << ", " << spot.z;
        }
    }
}

TEST(GamePlayScene, NothingTouchesAZoneWhileNobodyMoves) {
    // A zone resting on the ground or on a wall, or two zones overlapping, would raise contacts every physics step.
    PlayScene play;
    play.MarkVisited();
    play.Start();
    play.engine.Advance(1);
    EXPECT_EQ(play.engine.Service<PhysicsWorld>().ContactCount(), 0u);
}

TEST(GamePlayScene, WalkingUpToACarForSaleShowsItsCard) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    SceneObject& car = *play.Inventory().AllCars.front();
    SceneObject& seller = *car.Child(0);
    // Puts the walker 0.8 m in front of the seller, who is the car's first child. The game must
    // then highlight the car itself and not the child the walker came near.
    play.Walker().SetPose(seller.Position() + seller.Forward() * 0.8f, seller.Rotation());
    play.engine.Advance(0.2f);
    EXPECT_EQ(play.Game().HighlightedCar.Get(), &car);
    EXPECT_TRUE(On(play.Hud().purchaseUI));
}

TEST(GamePlayScene, PlayerCarsDriveFromTheirSpots) {
    // A car put in a parking slot and driven off must roll on its wheels, not fall through the ground or jump.
    PlayScene play;
    play.MarkVisited();
    play.Start();
    SceneObject& car = *play.Inventory().AllCars.front();
    SceneObject& slot = *play.Game().BoughtCarPos.front();
    car.SetPose(slot.Position(), slot.Rotation());
    // A kinematic body is not moved by forces, so the wheels could not drive the car without this.
    // The car is put on the slot first, and physics takes over from that pose.
    car.Get<RigidBody>()->SetKinematic(false);
    auto& controller = *car.Get<CarController>();
    controller.SetEnabled(true);
    controller.StartEngine();
    // The first second lets the car settle with no throttle, so a fall or a jump shows up apart
    // from the driving that follows.
    play.engine.Advance(1);
    EXPECT_NEAR(car.Position().y, slot.Position().y, 0.2f);
    controller.Throttle = 1;
    play.engine.Advance(2);
    // 10 km/h is about 2.8 m/s, which an average of 1.4 m/s² reaches in the two seconds of full
    // throttle.
    EXPECT_GT(controller.SpeedKmh(), 10);
    EXPECT_NEAR(car.Position().y, slot.Position().y, 0.3f);
}

TEST(GamePlayScene, BrokenContentIsLoggedAndTheRestIsBuilt) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "carlot-gameplay-content";
    fs::create_directories(dir);
    for (const char* file : {"cars.json", "hud.json", "audio.json"})
        fs::copy_file(fs::path(CARLOT_TEST_ASSETS_DIR) / file, dir / file, fs::copy_options::overwrite_existing);
    std::ofstream(dir / "city.json") << "{\"locations\": [oops";

    PlayScene play;
    play.engine.RegisterScene("Broken", [dir](Scene& s) { BuildGamePlayFrom(s, dir); });
    play.engine.LoadSceneNow("Broken");
    play.engine.Advance(1);
    auto errors = play.TakeErrors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("city.json is not valid JSON"), std::string::npos) << errors.front();
    ASSERT_TRUE(UI_Manager::Instance);
    EXPECT_TRUE(play.Hud().BasePanel) << "the HUD is built without the city";
    fs::remove_all(dir);
}

// The game knows its locations by name: city.json may list them in any order, and a name it does not know, one it
// lists twice or one it leaves out is logged while the rest of the city is built.
TEST(GamePlayScene, CityLocationsAreMatchedByName) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "carlot-gameplay-locations";
    fs::create_directories(dir);
    for (const char* file : {"cars.json", "hud.json", "audio.json"})
        fs::copy_file(fs::path(CARLOT_TEST_ASSETS_DIR) / file, dir / file, fs::copy_options::overwrite_existing);
    std::ifstream in(fs::path(CARLOT_TEST_ASSETS_DIR) / "city.json");
    std::string city((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto rename = [&city](const std::string& from, const std::string& to) {
        auto at = city.find("\"name\": \"" + from + "\"");
        ASSERT_NE(at, std::string::npos) << from;
        city.replace(at, from.size() + 10, "\"name\": \"" + to + "\"");
    };
    rename("Office", "Swap");  // Office and JunkYard change places in the list
    rename("JunkYard", "Office");
    rename("Swap", "JunkYard");
    rename("MarketPlace", "Auction");  // listed before the real Auction
    rename("RaceCourse", "Moon");
    std::ofstream(dir / "city.json") << city;

    PlayScene play;
    play.MarkVisited();
    play.engine.RegisterScene("Renamed", [dir](Scene& s) { BuildGamePlayFrom(s, dir); });
    play.engine.LoadSceneNow("Renamed");
    play.engine.Frame(1.0f / 60);
    EXPECT_EQ(play.TakeErrors(),
              (std::vector<std::string>{
                  "GamePlay: city.json lists the location \"Auction\" twice: the first one is used",
                  "GamePlay: city.json's location \"Moon\" is none of the game's (Office, MarketPlace, NeighbourHood, "
                  "Auction, RaceCourse, JunkYard): it gets a bus stop but nobody arrives there",
                  "GamePlay: city.json has no location MarketPlace, RaceCourse: the walker arriving there stays where "
                  "the scene put it",
              }));
    const auto& spots = play.Game().FPS_Positons;
    ASSERT_EQ(spots.size(), 6u);
    EXPECT_EQ(spots[0]->Position(), (Vec3{160, 0, -10})) << "the office, listed last";
    EXPECT_EQ(spots[5]->Position(), (Vec3{-160, 0, 76})) << "the junk yard, listed first";
    EXPECT_EQ(spots[3]->Position(), (Vec3{160, 0, 16})) << "the first of the two named Auction";
    EXPECT_TRUE(spots[1].Empty());
    EXPECT_TRUE(spots[4].Empty());
    EXPECT_LT(Near(play.Walker().Position(), spots[0]->Position()), 0.1f);
    fs::remove_all(dir);
}

// A wrong or missing member of city.json is one line with its path; the scene still stands, with defaults there.
TEST(GamePlayScene, AFaultInTheCityIsOneLineWithItsPathAndTheSceneStillStands) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "carlot-gameplay-faults";
    fs::create_directories(dir);
    for (const char* file : {"cars.json", "hud.json", "audio.json"})
        fs::copy_file(fs::path(CARLOT_TEST_ASSETS_DIR) / file, dir / file, fs::copy_options::overwrite_existing);
    std::ofstream(dir / "city.json") << R"({"office": {"door": {"hinge": "by the desk", "yaw": "east"}},
        "walker": {"yaw": 90}, "ground": {"size": [10, 20, 30]}, "buyers": [{"name": "Buyer", "color": [1, 0]}]})";

    PlayScene play;
    play.engine.RegisterScene("Faulty", [dir](Scene& s) { BuildGamePlayFrom(s, dir); });
    play.engine.LoadSceneNow("Faulty");
    auto errors = play.TakeErrors();
    for (const char* line : {
             "GamePlay: city.json: office.door.hinge: expected a list, got text; the scene is built with a default "
             "for it",
             "GamePlay: city.json: office.door.yaw: expected a number, got text; the scene is built with a default for "
             "it",
             "GamePlay: city.json: walker.pos: is missing; the scene is built with a default for it",
             "GamePlay: city.json: ground.size: expected [x, z], got [10,20,30]; the scene is built with a default for "
             "it",
             "GamePlay: city.json: buyers[0].color: expected [r, g, b] or [r, g, b, a], got [1,0]; the scene is built "
             "with a default for it",
         }) {
        SCOPED_TRACE(line);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1);
    }
    ASSERT_TRUE(GameManager::Instance);
    EXPECT_TRUE(play.Game().Door);
    EXPECT_EQ(play.Game().Door->Rotation().y, Quat::Euler(0, 180, 0).y) << "the door's default yaw";
    EXPECT_TRUE(play.Hud().BasePanel);
    fs::remove_all(dir);
}

}  // namespace carlot::testing
