#include "app/FrontEndKit.h"

#include "app/AdLayer.h"
#include "app/gameplay/ContentFiles.h"
#include "frontend/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/visuals/Camera.h"
#include "platform/visuals/CarLook.h"
#include "platform/visuals/Material.h"
#include "platform/visuals/MeshRenderer.h"
#include "platform/visuals/Sky.h"

namespace carlot {

FrontEndKit::FrontEndKit(Scene& scene, std::filesystem::path assets)
    : m_scene(scene), m_log(scene.GetEngine().Logger()), m_assets(std::move(assets)) {}

JsonDocument FrontEndKit::Read(std::string_view file) {
    JsonDocument document = m_scene.GetEngine().Service<ContentFiles>().Read(m_assets / file);
    if (!document.Ok())
        m_log.Error(m_scene.Name() + ": " + document.Source() + " " + document.Failure() +
                    "; the scene is built without it");
    else if (!document.Root().IsObject())
        m_log.Error(m_scene.Name() + ": " + document.Source() + " is not a JSON object; the scene is built without it");
    return document;
}

// Call this after the last member has been read, because faults are noted during reading. A
// document that Read already logged as unusable is skipped, which keeps a broken file from adding
// a line for each member it lacks.
void FrontEndKit::Report(JsonDocument& document) {
    if (!document.Ok() || !document.Root().IsObject()) return;
    document.ReportNew([&](const std::string& line) {
        m_log.Error(m_scene.Name() + ": " + line + "; the scene is built with a default for it");
    });
}

UiLayout FrontEndKit::BuildScreen(std::string_view file) {
    SceneObject& screen = m_scene.Create("Screen");
    return UiLayout::Build(m_scene.GetEngine().Service<ContentFiles>().Read(m_assets / file), screen, m_log);
}

// A binding to an operation the scene's component does not have is left out quietly, as in the play scene's HUD.
void FrontEndKit::ConnectScreen(UiLayout& layout) {
    layout.Connect([&](std::string_view target) -> UiBindTarget {
        UiBindTarget found;
        // The consent dialog, asked in the main menu the first time, answers the ad controller that lives on.
        if (target == "GDPRScript") return ConsentScriptTarget();
        if (target == "AudioManager") {
            found.lookup = [] { return static_cast<Component*>(AudioManager::Instance.Get()); };
            found.lookupType = &AudioManager::StaticType();
            return found;
        }
        found.component = m_scene.FindComponentByTypeName(target);
        return found;
    });
    for (UiButton* button : layout.Buttons())
        button->Listeners.push_back([] {
            if (auto* audio = AudioManager::Instance.Get()) audio->PlayButtonClick();
        });
}

AudioManager& FrontEndKit::BuildAudioManager() {
    JsonDocument file = Read("audio.json");
    AudioManager& manager = BuildAudioManager(m_scene, file.Root(), m_log, m_scene.Name());
    // Reporting waits until the manager is built, as building it is what reads the members.
    Report(file);
    return manager;
}

AudioManager& FrontEndKit::BuildAudioManager(Scene& scene, const JsonValue& audio, Log& log,
                                             std::string_view sceneName) {
    SceneObject& root = scene.Create("AudioManager");
    auto& manager = root.Add<AudioManager>();
    // Both sources hang under the manager's object. Settings that are absent give a source that
    // plays once at full volume.
    auto source = [&](std::string name, const JsonValue& settings) {
        SceneObject& object = scene.Create(std::move(name), &root);
        auto& s = object.Add<AudioSource>();
        s.Loop = settings["loop"].Bool(false);
        s.Volume = settings["volume"].Float(1);
        return s.SelfAs<AudioSource>();
    };
    manager.MusicSource = source("Music", audio["music"]);
    manager.SFXSource = source("SFX", audio["effects"]);
    auto clip = [&](std::string_view key) {
        const JsonValue c = audio[key];
        if (!c.IsObject())
            log.Error(std::string(sceneName) + ": audio.json has no " + std::string(key) + "; it stays silent");
        // A missing clip is logged but still returned, so the manager's field is filled either
        // way.
        return AudioClip{c["Name"].Text(), c["Length"].Float()};
    };
    manager.MainMenuClip = clip("MainMenuClip");
    manager.GamePlayClip = clip("GamePlayClip");
    manager.RaceModeClip = clip("RaceModeClip");
    manager.CountDownClip = clip("CountDownClip");
    manager.ButtonClickClip = clip("ButtonClickClip");
    return manager;
}

SceneObject& FrontEndKit::Make(std::string name, SceneObject* parent, Vec3 position, Quat rotation) {
    SceneObject& object = m_scene.Create(std::move(name), parent);
    object.SetPose(position, rotation);
    return object;
}

std::shared_ptr<Material> FrontEndKit::Paint(Color color) {
    return Material::Create("paint", color);
}

SceneObject& FrontEndKit::Box(std::string name, SceneObject* parent, Vec3 position, Vec3 size, Color color) {
    SceneObject& object = Make(std::move(name), parent, position);
    auto& mesh = object.Add<MeshRenderer>();
    mesh.Shape = MeshRenderer::Kind::Box;
    mesh.Size = size;
    mesh.Materials = {Paint(color)};
    return object;
}

SceneObject& FrontEndKit::CameraAt(std::string name, SceneObject* parent, Vec3 position, Quat rotation) {
    SceneObject& object = Make(std::move(name), parent, position, rotation);
    object.Add<carlot::Camera>();
    return object;
}

SceneObject& FrontEndKit::DisplayCar(const CarCatalogue::Entry& entry, SceneObject* parent, Vec3 position,
                                     float yawDegrees) {
    SceneObject& car = Make(entry.id, parent, position, Quat::Euler(0, yawDegrees, 0));
    // Each car in its own body, as the city draws it: a coupe is a coupe, an estate an estate.
    auto& look = car.Add<CarLook>();
    look.SetShape(entry.look);
    look.RideHeight = kRideHeight;
    auto& mesh = car.Add<MeshRenderer>();
    mesh.Shape = MeshRenderer::Kind::CarBody;
    mesh.Size = {entry.look.Width, entry.look.Height, entry.look.Length};
    mesh.Materials = {Material::Create(entry.id, entry.paint)};
    return car;
}

void FrontEndKit::SetSky(Color top, Color horizon) {
    m_scene.GetEngine().Service<Sky>().Set(Material::Create(m_scene.Name() + " sky", top, horizon));
}

const CarCatalogue& FrontEndKit::Catalogue() {
    // A flag marks the read, not the contents, so a file that gives no cars is not read and logged
    // again. The catalogue belongs to the kit: pointers to its entries end with it.
    if (!m_catalogueRead) {
        m_catalogue = CarCatalogue::LoadFile(m_assets / "cars.json", m_log);
        m_catalogueRead = true;
    }
    return m_catalogue;
}

}  // namespace carlot
