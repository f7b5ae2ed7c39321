#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "ads/AdController.h"
#include "ads/GDPRScript.h"
#include "platform/core/Engine.h"
#include "platform/services/HouseAdNetwork.h"
#include "tests/platform/LoopbackServer.h"

namespace carlot::testing {

// An OFREP answer serving these flags: "true" and "false" as booleans, any other value as a string.
inline std::string Flags(const std::vector<std::pair<std::string, std::string>>& values) {
    const auto served = [](const std::string& value) {
        return value == "true" || value == "false" ? value : "\"" + value + "\"";
    };
    std::string body = "{\"flags\": [";
    for (std::size_t i = 0; i < values.size(); ++i)
        body += (i ? ", " : "") + std::string("{\"key\": \"") + values[i].first +
                "\", \"value\": " + served(values[i].second) + "}";
    return body + "]}";
}

// A small scene with the ad layer's object (controller and consent script) and a consent dialog, its test
// addresses and its OFREP server on the loopback, and the house ad network answering at once. The ad layer's statics
// start as a run starts with them; the machine counts as having a network.
class AdLayerWorld {
public:
    AdLayerWorld();
    ~AdLayerWorld();

    // The test addresses of "WebsiteSettingsData".
    void Addresses(const std::vector<std::string>& urls);
    // The switches come from the loopback OFREP server (`Ofrep` answers it).
    void UseOfrep();
    // Builds the scene; `configure` sets the controller's settings before it is created. With `withScreen` the
    // controller carries the game's ad screen (covers, question, full-screen ad, notices).
    AdController& Start(const std::function<void(AdController&)>& configure = {}, bool withScreen = false);
    // A controller with the game's ad units and screen, started and settled with no first loads: the ads may show,
    // nothing is requested yet, and the first-load phase is over.
    AdController& StartQuiet(const std::function<void(AdController&)>& configure = {});
    void StartWithoutController();  ///< a scene of nothing, for the connectivity check alone

    bool PumpUntil(const std::function<bool()>& done, double wallSeconds = 10);
    void Frames(int count);
    // Info lines of the log since the last call, in order.
    std::vector<std::string> TakeLines();
    bool Saw(const std::string& text);  ///< among the lines since the last TakeLines()
    int Count(const std::vector<std::string>& lines, const std::string& text) const;

    Engine engine;
    LoopbackServer server;
    HouseAdNetwork& House() { return *m_house; }
    AdController& Controller() { return *AdController::instance; }
    GDPRScript& Consent() { return *Controller().Owner().Get<GDPRScript>(); }
    SceneObject& ConsentPanel() { return *engine.ActiveScene().Find("ConsentPanel"); }

    // What the OFREP server answers: status, body and headers; `stall` holds the answer until Release().
    int ofrepStatus = 200;
    std::string ofrepBody;
    std::vector<std::pair<std::string, std::string>> ofrepHeaders;
    bool ofrepStall = false;

private:
    std::vector<std::string> m_seen;
    std::filesystem::path m_dir;
    std::filesystem::path m_resources;
    HouseAdNetwork* m_house = nullptr;
};

}  // namespace carlot::testing
