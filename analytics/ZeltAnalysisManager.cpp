#include "analytics/ZeltAnalysisManager.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>

#include "ads/AdController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Singleton.h"
#include "platform/services/Analytics.h"
#include "platform/store/PreferencesStore.h"

namespace carlot {

Ref<ZeltAnalysisManager> ZeltAnalysisManager::Instance;

CARLOT_REFLECT(ZeltAnalysisManager, FIELD(Instance), FIELD(isFirstTime), FIELD(analyticsType), OP(CustomEvent),
               OP(GameVersion), OP(AdAnalysis), OP(miniEvents), OP(DeviceSettings), OP(LevelStartAnalysis),
               OP(LevelCompleteAnalysis), OP(LevelWinAnalysis), OP(LevelLoseAnalysis), OP(AdStates),
               OP(sendRemoteConfigAnalytics), OP(sendRemoteConfigDeviceAnalytics), OP(OnHideApp));

namespace {

constexpr const char* kServiceChannel = "service";
constexpr const char* kEngineChannel = "engine";
constexpr const char* kNoAnalytics = "No analytics sent";
// Prefix of the preference key: the ad string "Banner" is kept under "tROASBanner". Changing it
// would orphan the amounts already waiting.
constexpr const char* kCacheKey = "tROAS";

// Revenue as the ad layer adds it up: decimal amounts, held as whole billionths of the currency so that 0.003 and
// 0.007 add up to exactly 0.01.
using Billionths = std::int64_t;
constexpr Billionths kPerUnit = 1'000'000'000;
// In these units the threshold is 10,000,000.
constexpr Billionths kThreshold = kPerUnit / 100;  ///< 0.01: an ad type's revenue is reported from here on

// A decimal number as text: optional sign, digits with a decimal point, an exponent ("0.007", "-1.5E-05"). Nothing
// for anything else, or a number too large to be revenue.
std::optional<Billionths> ParseDecimal(std::string_view text) {
    bool negative = false;
    // The sign is taken off by hand because std::from_chars accepts a leading minus but not a
    // leading plus.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // A second sign has to be refused here, or "+-5" would reach from_chars as "-5" and be
    // accepted.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing text such as "0.01x"; the finite check refuses "inf" and
    // "nan", which from_chars can parse.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    // Keeps the product below 1e18, which fits a signed 64-bit integer.
    if (std::fabs(value) >= 1e9) return std::nullopt;
    // Rounds instead of truncating, so a double just under the intended amount still gives the
    // exact count: "0.007" becomes 7,000,000.
    const Billionths units = std::llround(value * static_cast<double>(kPerUnit));
    return negative ? -units : units;
}

// Writes the shortest exact text: 3,000,000 units give whole part 0 and fraction "3000000", padded
// to "003000000" and trimmed to "003", so the result is "0.003". Zero gives plain "0".
std::string DecimalText(Billionths units) {
    std::string text = units < 0 ? "-" : "";
    // Negating in unsigned arithmetic avoids signed overflow for the lowest 64-bit value.
    const std::uint64_t magnitude = units < 0 ? 0 - static_cast<std::uint64_t>(units) : units;
    text += std::to_string(magnitude / kPerUnit);
    std::string fraction = std::to_string(magnitude % kPerUnit);
    // Without the leading zeros, 3,000,000 units would read as 0.3 instead of 0.003.
    fraction.insert(0, 9 - fraction.size(), '0');
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (!fraction.empty()) text += "." + fraction;
    return text;
}

// A single-precision amount to decimal, as the conversion keeps it: seven significant digits.
Billionths FromFloat(float value) {
    char text[32];
    // Going through text drops the binary noise of a float: 0.007f is really about 0.0070000002
    // and prints as "0.007". An amount ParseDecimal refuses counts as 0.
    std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
    return ParseDecimal(text).value_or(0);
}

const char* PrecisionName(AdValuePrecision precision) {
    switch (precision) {
        case AdValuePrecision::Unknown:
            return "Unknown";
        case AdValuePrecision::Estimated:
            return "Estimated";
        case AdValuePrecision::PublisherProvided:
            return "PublisherProvided";
        case AdValuePrecision::Precise:
            return "Precise";
    }
    // Reached only by a value outside the enumerators.
    return "";
}

}  // namespace

void ZeltAnalysisManager::OnCreated() {
    singleton::NewestReplaces(Instance, *this);
    Owner().SurviveLoads();
}

void ZeltAnalysisManager::CustomEvent(std::string_view text) {
    SendToService(text);
}

void ZeltAnalysisManager::GameVersion() {
    // The flag is cleared only after a successful send, so a failed one is tried again with the
    // next AdAnalysis.
    if (SendToService("Game_Version", {{"Version", "V_" + VersionText()}})) isFirstTime = false;
}

void ZeltAnalysisManager::AdAnalysis(std::string_view adType) {
    // On the engine channel the version is the parameter's name and the ad type its value; on the
    // service channel the name is "Ads".
    ByType("Ads_Analysis", {{VersionText(), std::string(adType)}}, "Ads_Analysis", "Ads", adType);
    if (isFirstTime) GameVersion();
}

void ZeltAnalysisManager::miniEvents(std::string_view eventType) {
    ByType("Mini_Events", {{"Events", std::string(eventType)}}, "Mini_Events", "Events", eventType);
}

void ZeltAnalysisManager::DeviceSettings(std::string_view Analysis) {
    ByType("Device_Settings", {{"Type", std::string(Analysis)}}, "Device_Settings", "Device_Type", Analysis);
}

// Goes to the service whatever analyticsType says. Model "A1" with memory "2048" is sent as
// "A1_2048".
void ZeltAnalysisManager::checkGraphicMemory(std::string_view deviceModel, std::string_view DeviceGraphicsMemory) {
    SendToService("Graphic_Memory",
                  {{"Device_Info_Memory", std::string(deviceModel) + "_" + std::string(DeviceGraphicsMemory)}});
}

// The level events differ in shape by channel. For level "3" the engine gets "level_start" with
// level_index 3, while the service gets the shared event "Levels" with the parameter Started set
// to 3.
void ZeltAnalysisManager::LevelStartAnalysis(std::string_view level) {
    ByType("level_start", {{"level_index", std::string(level)}}, "Levels", "Started", level);
}

void ZeltAnalysisManager::LevelCompleteAnalysis(std::string_view level) {
    ByType("level_complete", {{"level_index", std::string(level)}}, "Levels", "Completed", level);
}

void ZeltAnalysisManager::LevelWinAnalysis(std::string_view level) {
    ByType("level_Win", {{"level_index", std::string(level)}}, "Levels", "Win", level);
}

void ZeltAnalysisManager::LevelLoseAnalysis(std::string_view level) {
    ByType("level_Lose", {{"level_index", std::string(level)}}, "Levels", "Lose", level);
}

// Sent to the engine channel without looking at analyticsType, as is CrossPromoAds.
void ZeltAnalysisManager::AdStates(std::string_view adType) {
    AddEngineEvent("Ads_States", {{VersionText(), std::string(adType)}});
}

void ZeltAnalysisManager::CrossPromoAds(std::string_view adType, std::string_view status) {
    AddEngineEvent("CrossPromotions", {{VersionText(), std::string(adType) + "_" + std::string(status)}});
}

// Nothing is caught here, unlike in SendToService: an exception from the service reaches the
// caller.
void ZeltAnalysisManager::AddEngineEvent(std::string_view EventName, EngineValues dictionary) {
    std::vector<AnalyticsParameter> parameters;
    parameters.reserve(dictionary.size());
    for (auto& [name, value] : dictionary) parameters.push_back({std::move(name), std::move(value)});
    Service().LogEvent(kEngineChannel, EventName, std::move(parameters));
}

// The revenue of each ad type waits in its cache until it reaches 0.01, then goes out whole and the cache starts
// again from "0"; an event that fails to go leaves the cache as it was.
void ZeltAnalysisManager::PaidAdAnalytics(std::string_view adString, const ResponseInfo& info, const AdValue& args,
                                          std::string_view) {
    const AdController* controller = AdController::instance.Get();
    // Without a controller, or with its switch off, the impression is neither sent nor added to
    // the cache.
    if (!controller || !controller->sendAdPaidEvents) return;
    // Only SERVICE goes on to the cache below. ENGINE reports every impression at once with its
    // raw micros.
    switch (analyticsType) {
        case AnalyticsType::ENGINE:
            AddEngineEvent("paid_ad_impressions", {{"valueMicros", std::to_string(args.Value)},
                                                   {"currency", args.CurrencyCode},
                                                   {"precision", PrecisionName(args.Precision)},
                                                   {"network", info.MediationAdapterClassName}});
            return;
        case AnalyticsType::NONE:
            Logger().Info(kNoAnalytics);
            return;
        case AnalyticsType::FACEBOOK:
            return;
        case AnalyticsType::SERVICE:
            break;
    }
    try {
        // The value arrives in millionths of the currency: 3000 becomes 0.003, which is 3,000,000
        // units.
        const Billionths revenue = FromFloat(static_cast<float>(args.Value) / 1000000.0f);
        Logger().Info("currentImpressionRevenue    " + DecimalText(revenue));
        const std::string cached = getAdValue(adString);
        Billionths previous = 0;
        if (auto parsed = ParseDecimal(cached)) {
            previous = *parsed;
        } else {
            // Text that is no amount cannot be added to: it is counted as nothing and replaced by this impression's.
            Logger().Error(std::string(kCacheKey) + std::string(adString) + " holds \"" + cached +
                           "\", which is not an amount: counted as 0");
        }
        Logger().Info("previousTroasCache    " + DecimalText(previous));
        // With "0.007" cached and 0.003 earned, the sum is 10,000,000 units, exactly the
        // threshold, so it is sent as 0.01. With "0.004" cached it would be stored as "0.007" and
        // wait.
        const Billionths total = previous + revenue;
        Logger().Info("currentTroasCache    " + DecimalText(total));
        if (total < kThreshold) {
            setAdValue(adString, DecimalText(total));
            return;
        }
        // The value is the whole total, while currency, precision and network are those of the
        // impression that reached the threshold.
        const bool sent = SendToService("paid_ad_impressions_new",
                                        {{"value", static_cast<double>(total) / static_cast<double>(kPerUnit)},
                                         {"currency", args.CurrencyCode},
                                         {"precision", PrecisionName(args.Precision)},
                                         {"network", info.MediationAdapterClassName}});
        if (sent) setAdValue(adString, "0");
    } catch (const std::exception& e) {
        Logger().Error(e.what());
    }
}

void ZeltAnalysisManager::sendRemoteConfigAnalytics(std::string_view) {}

void ZeltAnalysisManager::sendRemoteConfigDeviceAnalytics(std::string_view) {}

std::string ZeltAnalysisManager::getAdValue(std::string_view str) {
    // The default "0" parses as an amount, so an ad type's first impression needs no special case.
    return GetEngine().Prefs().GetString(std::string(kCacheKey) + std::string(str), "0");
}

// Each impression's cache is saved at once: revenue counted once must never be counted again after a crash.
void ZeltAnalysisManager::setAdValue(std::string_view str, std::string_view val) {
    PreferencesStore& store = GetEngine().Prefs();
    store.SetString(std::string(kCacheKey) + std::string(str), val);
    store.Flush();
}

void ZeltAnalysisManager::OnHideApp(bool isGameShown) {
    // True runs the game at normal speed and false freezes it. The scale is set to 1, not to
    // whatever it was before the freeze.
    GetEngine().Clock().TimeScale = isGameShown ? 1.0f : 0.0f;
}

Sequence ZeltAnalysisManager::InitailizingAnalytics() {
    co_await WaitRealSeconds(0.1);
}

// Also used as a parameter name in Ads_Analysis, Ads_States and CrossPromotions, so those names
// change with each version.
std::string ZeltAnalysisManager::VersionText() {
    return CARLOT_VERSION;
}

void ZeltAnalysisManager::ResetForTests() {
    // Instance is static and would otherwise carry over from one test to the next.
    Instance = nullptr;
}

// The guarded way to the service channel: an exception is logged and turned into false.
// GameVersion and PaidAdAnalytics rely on that result to decide whether their state may be reset.
// A double stays a number in the record and is not turned into text.
bool ZeltAnalysisManager::SendToService(
    std::string_view name, std::vector<std::pair<std::string, std::variant<std::string, double>>> parameters) {
    try {
        std::vector<AnalyticsParameter> list;
        list.reserve(parameters.size());
        for (auto& [key, value] : parameters) list.push_back({std::move(key), std::move(value)});
        Service().LogEvent(kServiceChannel, name, std::move(list));
        return true;
    } catch (const std::exception& e) {
        Logger().Error(e.what());
        return false;
    }
}

// Callers pass both forms of the event, the engine's name with its values and the service's name
// with one parameter, and analyticsType picks which is used. The result of SendToService is not
// passed on, so callers do not learn of a failed send.
void ZeltAnalysisManager::ByType(std::string_view engineEvent, EngineValues engineValues, std::string_view serviceEvent,
                                 std::string_view serviceParameter, std::string_view value) {
    switch (analyticsType) {
        case AnalyticsType::ENGINE:
            AddEngineEvent(engineEvent, std::move(engineValues));
            break;
        case AnalyticsType::SERVICE:
            SendToService(serviceEvent, {{std::string(serviceParameter), std::string(value)}});
            break;
        case AnalyticsType::NONE:
            Logger().Info(kNoAnalytics);
            break;
        case AnalyticsType::FACEBOOK:
            break;
    }
}

Analytics& ZeltAnalysisManager::Service() {
    return GetEngine().Service<Analytics>();
}

}  // namespace carlot
