#include "app/AdLayer.h"

#include <functional>
#include <iomanip>
#include <random>
#include <sstream>

#include "ads/AdController.h"
#include "ads/AdShowcase.h"
#include "ads/AdsCounter.h"
#include "ads/CrossPromoManager.h"
#include "ads/CrossPromotionDialog.h"
#include "ads/DeviceSettingsManager.h"
#include "ads/GDPRScript.h"
#include "ads/HouseAdScreen.h"
#include "ads/WebsiteSettings.h"
#include "analytics/ZeltAnalysisManager.h"
#include "app/GameAssets.h"
#include "frontend/AudioManager.h"
#include "frontend/MenuHandler.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/net/HttpClient.h"
#include "platform/services/Analytics.h"
#include "platform/services/HouseAdNetwork.h"
#include "platform/services/OfrepRemoteConfig.h"
#include "platform/services/RemoteConfig.h"
#include "platform/store/Json.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiLayout.h"
#include "world/GameManager.h"

namespace carlot {

namespace {

// Each setting of ads.json's "AdController" is the controller's field of that name, read as the console reads it.
void ApplySettings(AdController& controller, const std::filesystem::path& file, Scene& scene, Log& log) {
    JsonDocument document = JsonDocument::ReadFile(file);
    if (!document.Ok()) {
        log.Error(file.filename().string() + " " + document.Failure() + ": the ad controller keeps its defaults");
        return;
    }
    const JsonValue settings = document.Root()["AdController"];
    const TypeInfo& type = AdController::StaticType();
    for (const std::string& name : settings.MemberNames()) {
        const JsonValue value = settings[name];
        const FieldInfo* field = type.Field(name);
        if (!field || field->isStatic || !field->parse) {
            value.Problem("the ad controller has no setting of this name: left out");
            continue;
        }
        const std::string text = value.IsText() ? value.Text() : value.Dump();
        if (std::string error = field->parse(&controller, text, scene); !error.empty())
            value.Problem(error + ": the default stays");
    }
    document.ReportNew([&](const std::string& problem) { log.Error(problem); });
}

// Who asks the server, without saying who plays: an id made once for this install and kept.
std::string InstallId(PreferencesStore& store) {
    constexpr const char* kKey = "InstallId";
    std::string id = store.GetString(kKey);
    if (id.size() == 32) return id;
    std::random_device device;
    std::ostringstream text;
    for (int i = 0; i < 4; ++i) text << std::hex << std::setw(8) << std::setfill('0') << device();
    id = text.str();
    store.SetString(kKey, id);
    store.Flush();
    return id;
}

// An address as a log line may show it: a user name and password in it are left out.
std::string WithoutCredentials(std::string text, const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return text;
    const auto hostStart = scheme + 3;
    const auto at = url.find('@', hostStart);
    // An '@' after the first slash belongs to the path, not to credentials. With no slash at all,
    // find gives npos, the largest value, so the comparison is false and the '@' still counts.
    if (at == std::string::npos || at > url.find('/', hostStart)) return text;
    // What stands between the scheme and the '@' becomes three dots: "me:pw@host/x" after the
    // scheme is shown as "...@host/x".
    const std::string shown = url.substr(0, hostStart) + "..." + url.substr(at);
    // The search resumes behind the replacement. An address whose credentials already read "..."
    // equals its replacement, and searching from the same place would find it forever.
    for (auto pos = text.find(url); pos != std::string::npos; pos = text.find(url, pos + shown.size()))
        text.replace(pos, url.size(), shown);
    return text;
}

// The scene controller that offers a video for cash in `scene`, with its pending flag and its payout (which clears
// the flag); none in a scene that offers none.
struct RewardOffer {
    bool* pending = nullptr;
    std::function<void()> pay;
};

RewardOffer OfferIn(Scene& scene) {
    if (scene.Name() == "Home")
        if (auto* menu = scene.FindComponent<MenuHandler>(true))
            return {&menu->RewardCoinsMenu, [menu] { menu->GiveCoinsAfterAdSuccessful(); }};
    if (scene.Name() == "GamePlay")
        if (auto* game = scene.FindComponent<GameManager>(true))
            return {&game->RewardCoinsGameplay, [game] { game->GiveCoinsAfterAdSuccessful(); }};
    return {};
}

}  // namespace

UiBindTarget ConsentScriptTarget() {
    UiBindTarget found;
    found.lookup = [] {
        AdController* ads = AdController::instance.Get();
        return static_cast<Component*>(ads ? ads->Owner().Get<GDPRScript>() : nullptr);
    };
    found.lookupType = &GDPRScript::StaticType();
    return found;
}

void HandRewardsToAdLayer(AdController& controller) {
    controller.Rewards.IsPending = [](Scene& scene) {
        const RewardOffer offer = OfferIn(scene);
        return offer.pending && *offer.pending;
    };
    controller.Rewards.Pay = [](Scene& scene) {
        if (const RewardOffer offer = OfferIn(scene); offer.pay) offer.pay();
    };
    controller.Rewards.Drop = [](Scene& scene) {
        if (const RewardOffer offer = OfferIn(scene); offer.pending) *offer.pending = false;
    };
}

SceneObject& MakeAdController(Scene& scene, const std::filesystem::path& assets) {
    // The device profile's manager, which the controller copies under itself as it is created.
    if (!scene.FindTemplate("RemoteDeviceSettings"))
        scene.CreateTemplate("RemoteDeviceSettings").Add<DeviceSettingsManager>();
    // A controller living on from an earlier scene keeps its reporter: a second one here would take the reporter's
    // place and go with this object at the end of the frame.
    const bool first = !AdController::instance;
    SceneObject& object = scene.Create("AdController");
    auto& controller = object.Add<AdController>();
    HandRewardsToAdLayer(controller);
    if (first) controller.fbhandler = object.Add<ZeltAnalysisManager>().SelfAs<ZeltAnalysisManager>();
    std::filesystem::path file = assets / "ads.json";
    if (!std::filesystem::exists(file)) file = GameAssets::Folder() / "ads.json";
    ApplySettings(controller, file, scene, scene.GetEngine().Logger());
    object.Add<GDPRScript>();
    AddAdScreen(object, assets);
    if (const float seconds = scene.GetEngine().Prefs().GetFloat(AdShowcase::kKey, 0); seconds > 0)
        object.Add<AdShowcase>().Interval = seconds;
    // Its start-up comes before the scene's own first frames, which may already ask it for a connectivity check.
    scene.SetFirstFrameOrder("AdController", -20);
    return object;
}

void AddAdScreen(SceneObject& controllerObject, const std::filesystem::path& assets) {
    Scene& scene = controllerObject.GetScene();
    Log& log = scene.GetEngine().Logger();
    // Drawn over every scene's HUD: the screen's root comes last among the scene's.
    auto* canvas = controllerObject.Get<UiElement>();
    if (!canvas) canvas = &controllerObject.Add<UiElement>();
    canvas->Rect = {0, 0, 1280, 720};
    canvas->Order = 1000;
    auto& screen = controllerObject.Add<HouseAdScreen>();
    std::filesystem::path file = assets / "ads_hud.json";
    if (!std::filesystem::exists(file)) file = GameAssets::Folder() / "ads_hud.json";
    UiLayout layout = UiLayout::Load(file, controllerObject, log);
    if (auto* controller = controllerObject.Get<AdController>())
        layout.WireFields(*controller, {"AdsCounterPanel", "RewardConfirmationPanel", "RewardConfirmationText",
                                        "RewardAdsCounter", "internetNotAvailable", "rewardedAdNotAvailable"});
    layout.WireFields(screen);
    const struct {
        const char* cover;
        const char* text;
        float seconds;
        const char* prefix;
        const char* onEnd;
    } covers[] = {{"AdsCounterPanel", "AdsCounterText", 2, "Ad in ", "ShowAdAfterTheCounter"},
                  {"RewardAdsCounter", "RewardAdsCounterText", 3, "", "CheckWhichAdToShow"}};
    for (const auto& c : covers) {
        SceneObject* cover = layout.Find(c.cover);
        if (!cover) continue;
        auto& counter = cover->Add<AdsCounter>();
        counter.Seconds = c.seconds;
        counter.Prefix = c.prefix;
        counter.OnEnd = c.onEnd;
        if (SceneObject* text = layout.Find(c.text)) counter.CounterText = text->GetRef<UiText>();
    }
    auto& promotions = controllerObject.Add<CrossPromoManager>();
    std::filesystem::path cards = assets / "cross_promos.json";
    if (!std::filesystem::exists(cards)) cards = CrossPromoManager::CardsFile;
    promotions.crossPromos = CrossPromoManager::ReadCards(cards, log);
    layout.WireFields(promotions, {"ZeltCrossPromotions"});
    if (SceneObject* dialog = layout.Find("ZeltCrossPromotions"))
        layout.WireFields(dialog->Add<CrossPromotionDialog>());
    // The controller living on through the loads answers every button, whichever scene built the screen.
    layout.Connect([](std::string_view target) -> UiBindTarget {
        UiBindTarget found;
        if (target == "AdController") {
            found.lookup = [] { return static_cast<Component*>(AdController::instance.Get()); };
            found.lookupType = &AdController::StaticType();
        } else if (target == "HouseAdScreen") {
            found.lookup = [] {
                AdController* ads = AdController::instance.Get();
                return static_cast<Component*>(ads ? ads->Owner().Get<HouseAdScreen>() : nullptr);
            };
            found.lookupType = &HouseAdScreen::StaticType();
        }
        return found;
    });
    for (UiButton* button : layout.Buttons())
        button->Listeners.push_back([] {
            if (auto* audio = AudioManager::Instance.Get()) audio->PlayButtonClick();
        });
}

void ConfigureAdServices(Engine& engine, const std::optional<std::string>& remoteConfigUrl) {
    PreferencesStore& store = engine.Prefs();
    // An address given on the command line wins even when it is empty, so an empty one turns off
    // the server named in the store for this run.
    const std::string url = remoteConfigUrl.value_or(store.GetString("RemoteConfigUrl"));
    if (url.empty()) return;
    if (std::string problem = HttpClient::CheckAddress(url); !problem.empty()) {
        // The problem text may quote the address, so the credentials are taken out before it is
        // logged.
        engine.Logger().Error("The remote configuration server " + WithoutCredentials(problem, url) +
                              ": the switches come from the file shipped with the game");
        return;
    }
    OfrepSettings settings;
    settings.BaseUrl = url;
    settings.ApiKey = store.GetString("RemoteConfigApiKey");
    settings.BearerToken = store.GetString("RemoteConfigToken");
    // This may create an id and write it to the store, so it comes only after the address has been
    // accepted.
    settings.TargetingKey = InstallId(store);
    engine.Service<RemoteConfig>().SetProvider(
        std::make_unique<OfrepRemoteConfig>(std::move(settings), engine.Service<HttpClient>(), engine.Logger()));
}

void ConfigureConnectivityCheck(Engine& engine, const std::vector<std::string>& addresses) {
    constexpr const char* kKey = "ConnectivityCheckUrls";
    Log& log = engine.Logger();
    std::vector<std::string> named = addresses;
    if (named.empty()) {
        const std::string stored = engine.Prefs().GetString(kKey);
        if (!stored.empty()) {
            JsonDocument document = JsonDocument::Parse(stored, kKey);
            const JsonValue root = document.Root();
            if (!document.Ok() || !root.IsList()) {
                log.Error(std::string(kKey) + " is " + (document.Ok() ? "no list of addresses" : document.Error()) +
                          ": the connectivity check asks the addresses shipped with the game");
            } else {
                for (const JsonValue& address : root.Elements())
                    if (auto text = address.RequireText()) named.push_back(*text);
                document.ReportNew([&](const std::string& problem) { log.Error(problem + ": left out"); });
            }
        }
    }
    std::vector<std::string> usable;
    for (const std::string& url : named) {
        if (std::string problem = HttpClient::CheckAddress(url); !problem.empty())
            log.Error("The connectivity check's address " + WithoutCredentials(problem, url) + ": left out");
        else
            usable.push_back(url);
    }
    if (!named.empty() && usable.empty())
        log.Error("No connectivity check address can be used: the check asks the addresses shipped with the game");
    WebsiteSettings::Configured = std::move(usable);
}

void ConfigureAnalytics(Engine& engine, const std::optional<std::string>& endpoint,
                        std::optional<std::uint64_t> jitterSeed) {
    PreferencesStore& store = engine.Prefs();
    AnalyticsUploadSettings settings;
    settings.JitterSeed = jitterSeed;
    settings.Endpoint = endpoint.value_or(store.GetString("AnalyticsEndpoint"));
    settings.ServiceVersion = CARLOT_VERSION;
    if (settings.Endpoint.empty()) return;
    if (std::string problem = HttpClient::CheckAddress(settings.Endpoint); !problem.empty()) {
        engine.Logger().Error("The analytics collector " + WithoutCredentials(problem, settings.Endpoint) +
                              ": the events stay in the outbox");
        return;
    }
    engine.Service<Analytics>().Configure(
        std::move(settings), [&store] { return store.GetString(HouseAdNetwork::kConsentKey) == "accepted"; });
}

}  // namespace carlot
