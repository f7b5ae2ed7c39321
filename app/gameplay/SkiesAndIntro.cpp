#include "app/gameplay/GamePlayBuilder.h"
#include "platform/core/Log.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/TimelinePlayer.h"
#include "platform/visuals/Tween.h"
#include "world/GameManager.h"

namespace carlot {

namespace {

constexpr float kDefaultElevation = 45;  ///< degrees, for a sun that does not say how high it stands

// A sky's sun: its colour and where it stands ("azimuth" clockwise from north, "elevation" above the horizon, in
// degrees). A sky without one is lit by the daylight sun.
void ReadSun(const JsonValue& sun, Material& sky) {
    if (!sun.Exists()) {
        sun.Problem("is missing");
        return;
    }
    sky.SunColor = ColorOf(sun["color"], sky.SunColor);
    float elevation = sun["elevation"].Float(kDefaultElevation);
    if (elevation < 1 || elevation > 90) {
        sun["elevation"].Problem("must be 1 to 90 degrees above the horizon, got " + sun["elevation"].Dump());
        elevation = kDefaultElevation;
    }
    sky.SunDirection = Material::SunTravelling(sun["azimuth"].Float(180), elevation);
}

}  // namespace

// The skies the play scene takes turns with, each with its time of day's sun, and the intro flight over the city on
// a first visit.
void GamePlayBuilder::BuildSkiesAndIntro(const JsonValue& city) {
    for (const auto& sky : ListOf(city["skies"])) {
        auto material = Material::Create(sky["name"].Text("Sky"), ColorOf(sky["top"]), ColorOf(sky["horizon"]));
        ReadSun(sky["sun"], *material);
        m_game->SkyBoxes.push_back(std::move(material));
    }
    if (m_game->SkyBoxes.empty()) {
        m_log.Error("GamePlay: city.json has no skies; the play scene uses a plain daylight sky");
        m_game->SkyBoxes.push_back(Material::Create("Daylight", {0.3f, 0.55f, 0.95f, 1}, {0.8f, 0.88f, 1, 1}));
    }

    // The intro flies a camera over the city for as long as its timeline lasts.
    const JsonValue intro = city["intro"];
    SceneObject& cutScene = Make("IntroCutScene", nullptr);
    float duration = intro["duration"].Float(12);
    cutScene.Add<TimelinePlayer>().Duration = duration;
    SceneObject& camera = CameraObject("IntroCamera", &cutScene, PoseOf(intro["camera"]), true);
    auto& flight = camera.Add<Tween>();
    flight.MoveAxis = Tween::Axis::X;
    flight.EndValue = intro["cameraEndX"].Float(camera.Position().x + 300);
    flight.Duration = duration;
    flight.PlayOnStart = true;
    cutScene.SetActive(false);
    m_game->IntroCutScene = cutScene.SelfRef();
}

}  // namespace carlot
