#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/GamePlayScene.h"
#include "platform/visuals/Sky.h"
#include "tests/world/PlaySceneFixture.h"

namespace carlot::testing {
namespace {

namespace fs = std::filesystem;

const Material& SkyNamed(GameManager& game, std::string_view name) {
    for (const auto& sky : game.SkyBoxes)
        if (sky && sky->Name == name) return *sky;
    ADD_FAILURE() << "no sky " << name;
    static const Material none;
    return none;
}

float Elevation(const Material& sky) {
    return std::asin(std::clamp(-sky.SunDirection.y, -1.0f, 1.0f)) * 180 / 3.14159265f;
}

// Each time of day brings its own sun: high and white at noon, low and warm in the east in the morning and in the
// west at dusk. The sky the start-up chooses is the one the renderer lights the city with.
TEST(Skies, EachTimeOfDayHasItsOwnSun) {
    PlayScene play;
    play.MarkVisited();
    play.Start();
    const Material& morning = SkyNamed(play.Game(), "Morning");
    const Material& noon = SkyNamed(play.Game(), "Noon");
    const Material& dusk = SkyNamed(play.Game(), "Dusk");
    EXPECT_NEAR(Elevation(noon), 62, 0.1f);
    EXPECT_NEAR(Elevation(morning), 24, 0.1f);
    EXPECT_NEAR(Elevation(dusk), 11, 0.1f);
    EXPECT_LT(morning.SunDirection.x, 0) << "a morning sun in the east shines westwards";
    EXPECT_GT(dusk.SunDirection.x, 0) << "an evening sun in the west shines eastwards";
    EXPECT_NEAR(morning.SunDirection.Length(), 1, 1e-5f);
    EXPECT_GT(dusk.SunColor.r - dusk.SunColor.b, noon.SunColor.r - noon.SunColor.b) << "dusk's sun is the warmer";
    EXPECT_EQ(play.engine.Service<Sky>().Current().get(), play.Game().SkyBoxes.front().get());
}

// A sky without a sun is lit by the daylight sun, and one below the horizon stands at the default height; each
// fault is one line with its path.
TEST(Skies, ABadSunIsOneLineAndTheSkyIsStillLit) {
    fs::path dir = fs::temp_directory_path() / "carlot-skies";
    fs::create_directories(dir);
    for (const char* file : {"cars.json", "hud.json", "audio.json"})
        fs::copy_file(fs::path(CARLOT_TEST_ASSETS_DIR) / file, dir / file, fs::copy_options::overwrite_existing);
    std::ofstream(dir / "city.json") << R"({"skies": [
        {"name": "Sunless", "top": [0.2, 0.4, 0.9], "horizon": [0.8, 0.8, 0.9]},
        {"name": "Sunk", "top": [0.2, 0.4, 0.9], "horizon": [0.8, 0.8, 0.9],
         "sun": {"color": [1, 0.5, 0.2], "azimuth": 270, "elevation": -5}}]})";

    PlayScene play;
    play.engine.RegisterScene("Skies", [dir](Scene& s) { BuildGamePlayFrom(s, dir); });
    play.engine.LoadSceneNow("Skies");
    auto errors = play.TakeErrors();
    for (const char* line : {
             "GamePlay: city.json: skies[0].sun: is missing; the scene is built with a default for it",
             "GamePlay: city.json: skies[1].sun.elevation: must be 1 to 90 degrees above the horizon, got -5; the "
             "scene is built with a default for it",
         }) {
        SCOPED_TRACE(line);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1);
    }
    const Material& sunless = SkyNamed(play.Game(), "Sunless");
    const Material& sunk = SkyNamed(play.Game(), "Sunk");
    EXPECT_EQ(sunless.SunDirection, Material().SunDirection);
    EXPECT_NEAR(Elevation(sunk), 45, 0.1f);
    EXPECT_LT(sunk.SunDirection.y, 0) << "the light comes down into the city";
    EXPECT_EQ(sunk.SunColor, (Color{1, 0.5f, 0.2f, 1}));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace carlot::testing
