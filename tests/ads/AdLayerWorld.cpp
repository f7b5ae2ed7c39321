#include "tests/ads/AdLayerWorld.h"

#include <unistd.h>

#include <fstream>

#include "ads/AdConstants.h"
#include "ads/ConnectionManager.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/WebsiteSettings.h"
#include "app/AdLayer.h"
#include "platform/net/NetworkReachability.h"
#include "platform/services/Ads.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/OfrepRemoteConfig.h"
#include "platform/services/RemoteConfig.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot::testing {

AdLayerWorld::AdLayerWorld() : engine(QuietOptions()) {
    AdConstants::ResetForTests();
    AdController::ResetForTests();
    ZeltInternetAvailability::ConnectionManager::instance.Reset();
    NetworkReachability::Override(NetworkReachabilityState::ReachableViaLocalAreaNetwork);
    // The process id and the object's address keep the folders of test processes running side by
    // side apart.
    m_dir = std::filesystem::temp_directory_path() /
            ("carlot-ads-" + std::to_string(::getpid()) + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(m_dir);
    m_resources = WebsiteSettings::ResourceFolder;
    WebsiteSettings::ResourceFolder = m_dir;

    server.Http().Get("/ok",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Http().Get("/google",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content("g", "text/plain"); });
    server.Http().Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    // The reply fields are read when a request arrives, not here, so a test can set them after the
    // world is built but before the fetch.
    server.Http().Post("/ofrep/v1/evaluate/flags", [this](const httplib::Request&, httplib::Response& res) {
        server.Hit();
        if (ofrepStall) server.Stall();
        res.status = ofrepStatus;
        for (const auto& [name, value] : ofrepHeaders) res.set_header(name, value);
        res.set_content(ofrepBody, "application/json");
    });
    server.Start();
    Addresses({server.Url("/ok")});

    // A machine of no particular weakness, whatever the one running the tests is.
    DeviceInfo& device = engine.Service<DeviceInfo>();
    device.SetOperatingSystem("Linux 6.1.0-18-amd64 Debian GNU/Linux 12 (bookworm)");
    device.SetSystemMemorySize(16384);
    device.SetGraphicsMemorySize(4096);
    device.SetBatteryLevel(0.8f);

    m_house = engine.Service<Ads>().House();
    HouseAdProfile instant;
    instant.Name = "instant";
    instant.InitLatencySeconds = 0;
    instant.LoadLatencySeconds = 0;
    instant.ConsentRequired = false;
    m_house->SetProfile(instant);
}

AdLayerWorld::~AdLayerWorld() {
    server.Release();
    WebsiteSettings::ResourceFolder = m_resources;
    WebsiteSettings::Configured.clear();
    NetworkReachability::Override(std::nullopt);
    AdConstants::ResetForTests();
    AdController::ResetForTests();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
}

void AdLayerWorld::Addresses(const std::vector<std::string>& urls) {
    // Opening the file truncates it, so a later call replaces the earlier list, including the /ok
    // address from the constructor.
    std::ofstream out(m_dir / "WebsiteSettingsData.json");
    out << "{\"websitesToPing\": [";
    for (std::size_t i = 0; i < urls.size(); ++i) out << (i ? ", " : "") << "\"" << urls[i] << "\"";
    out << "]}";
}

void AdLayerWorld::UseOfrep() {
    OfrepSettings settings;
    settings.BaseUrl = server.Url();
    settings.TargetingKey = "test-install";
    engine.Service<RemoteConfig>().SetProvider(
        std::make_unique<OfrepRemoteConfig>(settings, engine.Service<HttpClient>(), engine.Logger()));
}

AdController& AdLayerWorld::Start(const std::function<void(AdController&)>& configure, bool withScreen) {
    engine.RegisterScene("AdFixture", [configure, withScreen](Scene& scene) {
        scene.CreateTemplate("RemoteDeviceSettings").Add<DeviceSettingsManager>();
        SceneObject& object = scene.Create("AdController");
        auto& controller = object.Add<AdController>();
        HandRewardsToAdLayer(controller);
        if (configure) configure(controller);
        object.Add<GDPRScript>();
        if (withScreen) AddAdScreen(object, CARLOT_TEST_ASSETS_DIR);
        scene.SetFirstFrameOrder("AdController", -20);
        scene.Create("ConsentPanel").SetActive(false);
    });
    engine.LoadSceneNow("AdFixture");
    engine.Frame(1.0f / 60);
    return Controller();
}

AdController& AdLayerWorld::StartQuiet(const std::function<void(AdController&)>& configure) {
    AdConstants::limitAds = true;  // the first loads end at once
    AdController& ads = Start(
        [&](AdController& c) {
            c.ANDROID_Static = "house-static";
            c.ANDROID_Interstitial = "house-interstitial";
            c.ANDROID_Rewarded = "house-rewarded";
            c.ANDROID_Rewarded_Interstitial = "house-rewarded-interstitial";
            if (configure) configure(c);
        },
        true);
    PumpUntil([&] { return Saw("------ ADS INITIALIZING COMPLETED SUCCESSFULLY -------"); });
    Frames(2);
    // Lifted only after the first loads have ended. The flags are then set to the state after a
    // finished start-up, and the log is emptied so that a test begins with no lines.
    AdConstants::limitAds = false;
    ads.canShowAds = true;
    ads.isFirstAdsFlowdone = true;
    TakeLines();
    return ads;
}

void AdLayerWorld::StartWithoutController() {
    engine.RegisterScene("Bare", [](Scene& scene) { scene.Create("Ground"); });
    engine.LoadSceneNow("Bare");
    engine.Frame(1.0f / 60);
}

bool AdLayerWorld::PumpUntil(const std::function<bool()>& done, double wallSeconds) {
    // The qualifier is needed: a plain PumpUntil would find this member instead of the fixture's
    // function.
    return testing::PumpUntil(engine, done, wallSeconds);
}

void AdLayerWorld::Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(1.0f / 60);
}

std::vector<std::string> AdLayerWorld::TakeLines() {
    // Lines put aside by Saw are older than those still in the logger, so they come first. The
    // clear gives the moved-from vector a known state.
    std::vector<std::string> lines = std::move(m_seen);
    m_seen.clear();
    for (auto& line : engine.Logger().TakeCaptured())
        if (line.level != LogLevel::Debug) lines.push_back(line.text);
    return lines;
}

bool AdLayerWorld::Saw(const std::string& text) {
    // Taking the captured lines empties the logger, so they are kept in m_seen for the next
    // TakeLines. The search covers all lines since the last take, so a line from an earlier poll
    // still counts.
    for (auto& line : engine.Logger().TakeCaptured())
        if (line.level != LogLevel::Debug) m_seen.push_back(line.text);
    return Count(m_seen, text) > 0;
}

int AdLayerWorld::Count(const std::vector<std::string>& lines, const std::string& text) const {
    int n = 0;
    // The whole line must be equal; a text inside a longer line is not counted.
    for (const auto& line : lines) n += line == text;
    return n;
}

}  // namespace carlot::testing
