#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace carlot {

class AdController;
class Engine;
class Scene;
class SceneObject;
struct UiBindTarget;

// The ad layer's object of a scene: "AdController", with the controller (its settings from ads.json in `assets`,
// or in the game's own assets when that folder has none), the consent script, and the "RemoteDeviceSettings"
// template the controller copies its device profile from. Every scene builder that starts
// the game calls it; a controller living on from an earlier scene keeps its place, and this one steps aside as
// soon as it is created.
SceneObject& MakeAdController(Scene& scene, const std::filesystem::path& assets);

// What the ad layer needs of the game for a video for cash: the pending reward of the active scene's controller and
// its payout, `MenuHandler` in "Home" and `GameManager` in "GamePlay"; no other scene offers one.
void HandRewardsToAdLayer(AdController& controller);

// A layout's "GDPRScript" binding: the consent script of the ad controller that lives on through the loads, so a
// consent dialog in any scene's layout answers it.
UiBindTarget ConsentScriptTarget();

// The ad layer's own screen on the controller's object, from ads_hud.json: the covers, the question before a video
// for cash, the full-screen house ad and the notices, wired to the controller and drawn over every scene's HUD.
void AddAdScreen(SceneObject& controllerObject, const std::filesystem::path& assets);

// The run's ad services as the command line (--remote-config URL) and the store choose them: the switches come
// from an OFREP server when one is named ("RemoteConfigUrl"; "RemoteConfigApiKey" or "RemoteConfigToken" as its
// credentials), else from the file shipped with the game. A named server that is no http or https address is
// refused with a log line, and the shipped file serves.
void ConfigureAdServices(Engine& engine, const std::optional<std::string>& remoteConfigUrl);

// The addresses the ad layer's connectivity check asks: those given with --connectivity-check URL (repeatable),
// else the store's "ConnectivityCheckUrls" (a JSON list of addresses: ["http://127.0.0.1:8080/"]), else the list
// shipped with the game (WebsiteSettingsData.json). With addresses configured, their answer decides whether the
// ads count a network as there. An address that is no http or https one is left out with a log line; a store value
// that is no JSON list of texts is refused whole, and the shipped list serves.
void ConfigureConnectivityCheck(Engine& engine, const std::vector<std::string>& addresses);

// Where the run's analytics events go from the outbox: the collector named by --analytics-endpoint URL, else by the
// store's "AnalyticsEndpoint"; none keeps them in the outbox. They leave only while the player's answer about ads
// ("AdsConsent") is "accepted". A named collector that is no http or https address is refused with a log line.
// `jitterSeed` seeds the retries' random waits in a run that must repeat (headless); none draws them afresh.
void ConfigureAnalytics(Engine& engine, const std::optional<std::string>& endpoint,
                        std::optional<std::uint64_t> jitterSeed = std::nullopt);

}  // namespace carlot
