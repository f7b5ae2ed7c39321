#include "app/gameplay/GamePlayBuilder.h"

#include "app/gameplay/ContentFiles.h"
#include "platform/core/Engine.h"

namespace carlot {

namespace {

// A content file that cannot be read or is not a JSON object is one log line, and the scene is built without it.
JsonDocument ReadContent(ContentFiles& files, const std::filesystem::path& file, Log& log) {
    JsonDocument document = files.Read(file);
    if (!document.Ok())
        log.Error("GamePlay: " + document.Source() + " " + document.Failure() + "; the scene is built without it");
    else if (!document.Root().IsObject())
        log.Error("GamePlay: " + document.Source() + " is not a JSON object; the scene is built without it");
    return document;
}

}  // namespace

GamePlayBuilder::GamePlayBuilder(Scene& scene, std::filesystem::path assets)
    : m_scene(scene),
      m_log(scene.GetEngine().Logger()),
      m_files(scene.GetEngine().Service<ContentFiles>()),
      m_assets(std::move(assets)) {}

void GamePlayBuilder::Build() {
    m_catalogue = CarCatalogue::LoadFile(m_assets / "cars.json", m_log);
    JsonDocument cityFile = ReadContent(m_files, m_assets / "city.json", m_log);
    const JsonValue city = cityFile.Root();

    // The HUD comes first in the scene, so its controller is created, and registered, before anything else.
    BuildManagers();
    BuildHud();
    JsonDocument audioFile = ReadContent(m_files, m_assets / "audio.json", m_log);
    BuildAudio(audioFile.Root());
    m_city = &Make("City", nullptr);
    BuildGround(city);
    BuildBoundary(city["boundary"]);
    BuildRoads(city["roads"]);
    BuildBuildings(city["buildings"]);
    BuildLocations(city["locations"]);
    BuildOffice(city["office"]);
    SceneObject& services = Make("Services", m_city);
    BuildPaintPlatform(city["services"]["paintPlatform"], services);
    BuildCarWash(city["services"]["carWash"], services);
    BuildRepairBay(city["services"]["repairBay"], services);
    BuildCarsForSale(city);
    BuildAuction(city["auction"]);
    BuildRace(city["race"]);
    BuildSigns(city["signs"]);
    BuildPlayer(city);
    BuildSkiesAndIntro(city);
    BuildBuyers(city["buyers"]);
    BuildStreetFurniture(city);
    WireHud();
    WireControls();
    ReportContent(cityFile);
    ReportContent(audioFile);

    // The owned cars must be loaded before the play controller decides at its start-up whether buyers come.
    m_scene.SetFirstFrameOrder("CarInventory", -10);
    // The career opens the rank's parking slots before the inventory parks the owned cars in them.
    m_scene.SetFirstFrameOrder("Career", -11);
}

// Each fault found while reading a content file is one line; a file that was not usable at all has had its one.
void GamePlayBuilder::ReportContent(JsonDocument& document) {
    if (!document.Ok() || !document.Root().IsObject()) return;
    document.ReportNew([&](const std::string& line) {
        m_log.Error("GamePlay: " + line + "; the scene is built with a default for it");
    });
}

}  // namespace carlot
