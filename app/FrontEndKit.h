#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "economy/CarCatalogue.h"
#include "platform/core/Scene.h"
#include "platform/store/Json.h"
#include "platform/ui/UiLayout.h"

namespace carlot {

class AudioManager;
class Log;
class Material;

// What the front-end scenes (the logo, "Splash", "Home", the showroom) are made of: a screen built from a layout
// file of the assets folder, the audio manager that lives on, and the catalogue's cars shown as they stand in the
// city. Faults of a content file are log lines naming the scene and the file; the scene is built without what it
// lacks.
class FrontEndKit {
public:
    FrontEndKit(Scene& scene, std::filesystem::path assets);

    // A content file of the assets folder, its faults each one line as the scene is built.
    JsonDocument Read(std::string_view file);
    void Report(JsonDocument& document);

    // The screen: the layout `file` built under a new root object "Screen".
    UiLayout BuildScreen(std::string_view file);
    // Every binding of the screen to the scene's components by type name (the audio manager that lives on is
    // looked up at each click), and a click sound on every button. The last step of a scene's build.
    void ConnectScreen(UiLayout& layout);

    // The game's music and effects from audio.json: the manager a scene holds, which steps aside when one lives on
    // from an earlier scene.
    AudioManager& BuildAudioManager();
    static AudioManager& BuildAudioManager(Scene& scene, const JsonValue& audio, Log& log, std::string_view sceneName);

    // Pieces of the scenery, each at a place in the world (under `parent`, if one is given).
    SceneObject& Make(std::string name, SceneObject* parent, Vec3 position = {}, Quat rotation = {});
    std::shared_ptr<Material> Paint(Color color);
    SceneObject& Box(std::string name, SceneObject* parent, Vec3 position, Vec3 size, Color color);
    SceneObject& CameraAt(std::string name, SceneObject* parent, Vec3 position, Quat rotation);
    // A car of the catalogue in its own paint, its wheels on the ground below `position` (its centre).
    SceneObject& DisplayCar(const CarCatalogue::Entry& entry, SceneObject* parent, Vec3 position, float yawDegrees);
    void SetSky(Color top, Color horizon);

    const CarCatalogue& Catalogue();  ///< cars.json, read on first use
    Log& Logger() { return m_log; }
    Scene& GetScene() { return m_scene; }

    static constexpr Vec3 kCarBody{1.85f, 1.2f, 4.3f};  ///< the city's cars, metres
    static constexpr float kRideHeight = 0.6f;          ///< a car's centre above the ground its wheels stand on

private:
    Scene& m_scene;
    Log& m_log;
    std::filesystem::path m_assets;
    CarCatalogue m_catalogue;
    bool m_catalogueRead = false;
};

}  // namespace carlot
