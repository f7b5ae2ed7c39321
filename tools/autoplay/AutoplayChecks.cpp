#include "tools/autoplay/AutoplayChecks.h"

#include <algorithm>
#include <cmath>

#include "economy/CarEntity.h"
#include "economy/CarInventory.h"
#include "economy/PlayerWallet.h"
#include "hud/UI_Manager.h"
#include "platform/core/AmountText.h"
#include "platform/store/Json.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiText.h"
#include "world/GameManager.h"

namespace carlot {

namespace {

// The game's own diagnostic lines, written at error level by design and read by nobody but a developer. A line that
// is `text` exactly, or starts with it where `prefix` is set (an amount, an index or a name follows).
struct DiagnosticLine {
    std::string_view text;
    bool prefix;
};

constexpr DiagnosticLine kDiagnosticLines[] = {
    {"Working Car Repair ", true},      // a car drove into the repair bay
    {"Computer list index is ", true},  // the office computer shows an owned car
    {"Limit Reached", false},           // two buyers are counted already
    {"Erro", false},                    // a car reached the office's arrival zone
    {"Enemy Triggered", false},         // the race opponent touched something
    {"Car name is: ", true},            // the race opponent crossed the finish first
    {"Race Bet Value is:", true},       // a race starts
    {"Error", false},                   // the player's car crossed the finish line
    {"Player Won", false},              // the race was the player's
    {"Value Added is: ", true},         // cash was added to the wallet
    {"Car prefab not found for ID: ", true},
    {"Customized price is: ", true},        // a new listing price was accepted...
    {"Actual Car Price price is: ", true},  // ...within this bound
    {"Customized price in else: ", true},   // a listing price was refused...
    {"Actual Car Price price in else: ", true},
    {"Can Not Update", false},
    {"I don't wanna Sale to You", false},    // an offer below the seller's lowest price
    {"Car not found in inventory!", false},  // a sale of a car that is not the player's
    {"Car Price is :", true},                // a chat with a seller opens
    {"Actual Price is :", true},             // a haggled price was agreed
};

std::string Place(Vec3 p) {
    return "(" + AmountText(p.x) + ", " + AmountText(p.y) + ", " + AmountText(p.z) + ")";
}

float FlatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

constexpr float kSlotTolerance = 0.05f;  ///< metres: a parked car stands exactly where its slot is

}  // namespace

AutoplayChecks::AutoplayChecks(Engine& engine) : m_engine(engine) {}

bool AutoplayChecks::IsDiagnosticLine(std::string_view text) {
    return std::any_of(std::begin(kDiagnosticLines), std::end(kDiagnosticLines), [&](const DiagnosticLine& line) {
        return line.prefix ? text.starts_with(line.text) : text == line.text;
    });
}

bool AutoplayChecks::IsCaughtFault(std::string_view text) {
    return text.find(" failed: ") != std::string_view::npos || text.ends_with(" failed with an unknown fault");
}

std::string AutoplayChecks::CheckLog() {
    if (m_engine.Logger().Captured().empty()) return {};
    std::string broken;
    for (const auto& line : m_engine.Logger().TakeCaptured()) {
        if (line.level != LogLevel::Error) continue;
        if (IsDiagnosticLine(line.text)) {
            ++m_diagnosticLines;
        } else if (broken.empty()) {
            broken = (IsCaughtFault(line.text) ? "a crash, caught by the runtime: \"" : "an error logged: \"") +
                     line.text + "\"";
        }
    }
    return broken;
}

std::string AutoplayChecks::CheckCash(bool sceneStarted) {
    const PlayerWallet* wallet = PlayerWallet::Instance.Get();
    if (!wallet) return {};
    if (!std::isfinite(wallet->Balance)) return "the cash is not a number: " + AmountText(wallet->Balance);
    if (wallet->Balance < 0) return "the cash is negative: " + AmountText(wallet->Balance);
    const PreferencesStore& prefs = m_engine.Prefs();
    if (sceneStarted && prefs.HasKey(PlayerWallet::BALANCE_KEY)) {
        float stored = prefs.GetFloat(PlayerWallet::BALANCE_KEY);
        if (stored != wallet->Balance)
            return "the stored cash is " + AmountText(stored) + " while the wallet holds " +
                   AmountText(wallet->Balance);
    }
    // The HUD shows the cash as last saved: "$4990", or the amount alone before the first change.
    const UI_Manager* hud = UI_Manager::Instance.Get();
    if (sceneStarted && hud && hud->Balance && !hud->Balance->Text.empty()) {
        const std::string amount = AmountText(wallet->Balance);
        if (hud->Balance->Text != "$" + amount && hud->Balance->Text != amount)
            return "the HUD shows the cash as \"" + hud->Balance->Text + "\" while the wallet holds " + amount;
    }
    return {};
}

// The cars of a scene are all there once it is built: learnt once a scene, a root of it kept to tell when it is gone.
void AutoplayChecks::LearnCarIds() {
    if (m_learntIn) return;
    for (SceneObject* root : m_engine.ActiveScene().Roots())
        if (!root->SurvivesLoads()) {
            m_learntIn = root->SelfRef();
            break;
        }
    for (const CarEntity* car : m_engine.ActiveScene().FindComponents<CarEntity>(true))
        if (std::find(m_carIds.begin(), m_carIds.end(), car->CarID) == m_carIds.end()) m_carIds.push_back(car->CarID);
}

std::string AutoplayChecks::CheckSavedList(bool sceneStarted) {
    LearnCarIds();
    const PreferencesStore& prefs = m_engine.Prefs();
    std::vector<std::string> listed;
    if (prefs.HasKey(CarInventory::CAR_LIST_KEY)) {
        JsonDocument saved = JsonDocument::Parse(prefs.GetString(CarInventory::CAR_LIST_KEY), "CarList");
        if (!saved.Ok() || !saved.Root()["list"].IsList())
            return "the saved list of owned cars is not a list: " + prefs.GetString(CarInventory::CAR_LIST_KEY);
        for (const JsonValue& car : saved.Root()["list"].Elements()) {
            std::string id = car["id"].Text();
            if (std::find(listed.begin(), listed.end(), id) != listed.end())
                return "the saved list holds " + id + " twice";
            listed.push_back(id);
        }
    }
    for (const std::string& id : m_carIds) {
        const bool owned = prefs.KindOf(id) == PreferencesStore::Kind::Int && prefs.GetInt(id) == CarInventory::kOwned;
        const bool inList = std::find(listed.begin(), listed.end(), id) != listed.end();
        if (owned && !inList) return id + " is marked owned but missing from the saved list of owned cars";
        if (inList && !owned)
            return id + " is in the saved list of owned cars but not marked owned (its key holds " +
                   (prefs.HasKey(id) ? std::to_string(prefs.GetInt(id)) : std::string("nothing")) + ")";
    }
    if (const CarInventory* inventory = CarInventory::Instance.Get(); sceneStarted && inventory) {
        std::vector<std::string> inPlay;
        for (const auto& car : inventory->carList) inPlay.push_back(car.id);
        if (inPlay != listed) {
            auto join = [](const std::vector<std::string>& ids) {
                std::string text;
                for (const auto& id : ids) text += (text.empty() ? "" : " ") + id;
                return "[" + text + "]";
            };
            return "the saved list of owned cars " + join(listed) + " is not the one in play " + join(inPlay);
        }
    }
    return {};
}

std::string AutoplayChecks::CheckParking() {
    const CarInventory* inventory = CarInventory::Instance.Get();
    const GameManager* game = GameManager::Instance.Get();
    if (!inventory || !game) return {};
    const auto cars = m_engine.ActiveScene().FindComponents<CarEntity>(true);
    for (std::size_t k = 0; k < inventory->carList.size(); ++k) {
        const std::string& id = inventory->carList[k].id;
        auto car = std::find_if(cars.begin(), cars.end(), [&](const CarEntity* c) { return c->CarID == id; });
        if (car == cars.end()) return "owned car " + id + " has no car in the city";
        const SceneObject& object = (*car)->Owner();
        if (!object.ActiveInHierarchy()) return "owned car " + id + " is not in the city after the play scene loaded";
        if (k >= game->BoughtCarPos.size() || !game->BoughtCarPos[k])
            return "owned car " + id + " has no parking slot (the office has " +
                   std::to_string(game->BoughtCarPos.size()) + ")";
        const Vec3 slot = game->BoughtCarPos[k]->Position();
        if (FlatDistance(object.Position(), slot) > kSlotTolerance ||
            std::abs(object.Position().y - slot.y) > kSlotTolerance)
            return "owned car " + id + " stands at " + Place(object.Position()) +
                   " after the play scene loaded, not in its slot " + std::to_string(k) + " at " + Place(slot);
    }
    return {};
}

}  // namespace carlot
