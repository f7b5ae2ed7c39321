#include "tools/autoplay/AutoplayPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiText.h"
#include "platform/vehicles/DrivingCamera.h"
#include "tools/autoplay/AutoplayText.h"

namespace carlot {

AutoplayPlayer::AutoplayPlayer(Engine& engine, std::ostream& out)
    : engine(engine), checks(engine), m_out(out), m_console(engine) {}

void AutoplayPlayer::Begin(float seconds) {
    m_start = Now();
    m_end = m_start + seconds;
    m_nextCashSample = m_start;
}

// ---- Time ---------------------------------------------------------------------------------------------------------

bool AutoplayPlayer::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!Running()) return false;
        engine.Frame(kFrameSeconds);
        AfterFrame();
    }
    return Running();
}

bool AutoplayPlayer::Wait(float seconds) {
    return Step(std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds))));
}

bool AutoplayPlayer::React() {
    return Wait(0.3f);
}

bool AutoplayPlayer::WaitFor(const Check& done, float seconds) {
    for (float waited = 0; waited < seconds; waited += kFrameSeconds) {
        if (done()) return true;
        if (!Step()) return false;
    }
    return done();
}

bool AutoplayPlayer::WaitForReload(float seconds) {
    Ref<SceneObject> old = m_sceneMarker;
    return WaitFor([&] { return !old && m_sceneFrames >= 2; }, seconds);
}

bool AutoplayPlayer::Running() const {
    return !m_broken && Now() < m_end && !engine.QuitRequested();
}

float AutoplayPlayer::Now() const {
    return static_cast<float>(engine.Clock().RealTime);
}

void AutoplayPlayer::AfterFrame() {
    ++m_sceneFrames;
    if (!m_sceneMarker) {
        // A new scene: what was found in the old one is gone, and a play scene's cars must now stand in their slots.
        m_found.clear();
        m_hud.Forget();
        m_menu.Forget();
        m_sceneFrames = 0;
        for (auto* root : engine.ActiveScene().Roots())
            if (!root->SurvivesLoads()) {
                m_sceneMarker = root->SelfRef();
                break;
            }
        m_parkingDue = InScene("GamePlay");
    } else if (m_parkingDue && m_sceneFrames == 1) {
        m_parkingDue = false;
        if (std::string broke = checks.CheckParking(); !broke.empty()) Broke(broke);
    }
    if (std::string broke = checks.CheckLog(); !broke.empty()) Broke(broke);
    if (std::string broke = checks.CheckCash(m_sceneFrames >= 1); !broke.empty()) Broke(broke);
    if (engine.Clock().FrameCount % 30 == 0)
        if (std::string broke = checks.CheckSavedList(m_sceneFrames >= 1); !broke.empty()) Broke(broke);
    // As the cash check: a scene rebuilt in this frame has not loaded its wallet yet.
    if (m_sceneFrames >= 1 && Now() >= m_nextCashSample) {
        if (auto* wallet = PlayerWallet::Instance.Get()) {
            report.cash.emplace_back(Now() - m_start, wallet->Balance);
            m_nextCashSample += 60;
        }
    }
}

void AutoplayPlayer::Broke(const std::string& what) {
    if (m_broken) return;
    m_broken = true;
    report.broken = what;
    Say("BROKEN: " + what);
}

// ---- The player's doors ---------------------------------------------------------------------------------------------

bool AutoplayPlayer::Do(const std::string& command, bool quiet) {
    ++report.commands;
    std::string reply = m_console.Execute(command);
    if (!reply.starts_with("error: ")) return true;
    ++report.commandsRefused;
    std::string why = reply.substr(7, reply.size() - 8);
    // A fault of the game's code while it handled the command is a crash all the same.
    if (AutoplayChecks::IsCaughtFault(why) || why.find("unknown fault") != std::string::npos)
        Broke("a crash, caught by the console, in `" + command + "`: " + why);
    else if (!quiet)
        Say("  the game refused `" + command + "`: " + why);
    return false;
}

bool AutoplayPlayer::Click(std::string_view path) {
    return Do("click " + std::string(path));
}

bool AutoplayPlayer::Type(std::string_view field, std::string_view text) {
    return Do("type " + std::string(field) + " " + std::string(text)) && Do("endedit " + std::string(field));
}

bool AutoplayPlayer::SetInput(std::string_view car, std::string_view field, float value) {
    return Do("set " + std::string(car) + ":CarController." + std::string(field) + " " + Number(value), true);
}

void AutoplayPlayer::Say(std::string_view line) {
    char stamp[32];
    float seconds = std::max(0.0f, Now() - m_start);
    std::snprintf(stamp, sizeof stamp, "[%2d:%04.1f] ", static_cast<int>(seconds) / 60, std::fmod(seconds, 60.0f));
    m_out << stamp << line << '\n';
}

// ---- What the scene shows -------------------------------------------------------------------------------------------

std::string AutoplayPlayer::Hud(std::string_view name) {
    return m_hud.Path(engine.ActiveScene(), name, [this](const std::string& problem) { Broke(problem); });
}

std::string AutoplayPlayer::Menu(std::string_view name) {
    return m_menu.Path(engine.ActiveScene(), name, [this](const std::string& problem) { Broke(problem); });
}

SceneObject* AutoplayPlayer::Find(std::string_view path) const {
    auto it = m_found.find(std::string(path));
    if (it != m_found.end())
        if (SceneObject* object = it->second.Get()) return object;
    SceneObject* object = engine.ActiveScene().FindByPath(path);
    if (object) m_found[std::string(path)] = object->SelfRef();
    return object;
}

bool AutoplayPlayer::Shown(std::string_view path) const {
    SceneObject* object = Find(path);
    return object && object->ActiveInHierarchy();
}

std::string AutoplayPlayer::TextOf(std::string_view path) const {
    SceneObject* object = Find(path);
    if (!object) return {};
    if (auto* text = object->Get<UiText>()) return text->Text;
    if (auto* field = object->Get<UiInputField>()) return field->Text;
    if (auto* text = object->GetInChildren<UiText>(true)) return text->Text;
    return {};
}

// The cash the HUD shows ("$4990"), or the menu's cash label.
float AutoplayPlayer::Cash() {
    std::string shown = InScene("Home") ? TextOf(Menu("Currency")) : TextOf(Hud("Balance"));
    return FirstNumber(shown).value_or(0);
}

Vec3 AutoplayPlayer::WalkerAt() const {
    SceneObject* walker = Find(kWalker);
    return walker ? walker->Position() : Vec3{};
}

bool AutoplayPlayer::InScene(std::string_view name) const {
    return engine.ActiveScene().Name() == name;
}

// ---- What the player knows ------------------------------------------------------------------------------------------

std::string AutoplayPlayer::LocationOf(Vec3 position) const {
    std::string nearest;
    float best = 1e9f;
    for (const auto& place : kAutoplayPlaces) {
        SceneObject* arrival = Find("/City/Locations/" + std::string(place.name) + "/Arrival");
        if (!arrival) continue;
        float distance = FlatDistance(arrival->Position(), position);
        if (distance < best) {
            best = distance;
            nearest = place.name;
        }
    }
    return nearest;
}

// The cars standing in the city that are not the player's: every car the player can walk up to and ask about.
std::vector<SceneObject*> AutoplayPlayer::CarsForSale() const {
    std::vector<SceneObject*> cars;
    for (SceneObject* car : engine.ActiveScene().FindAllByTag("Cars"))
        if (car->Get<CarEntity>() && !const_cast<AutoplayPlayer*>(this)->Owned(car->Path())) cars.push_back(car);
    return cars;
}

AutoplayPlayer::OwnedCar* AutoplayPlayer::Owned(std::string_view path) {
    for (auto& car : owned)
        if (car.path == path) return &car;
    return nullptr;
}

std::string AutoplayPlayer::CarName(std::string_view path) const {
    for (const auto& car : owned)
        if (car.path == path && !car.name.empty()) return car.name;
    return std::string(path.substr(path.rfind('/') + 1));
}

// The car the driving camera follows: the one the player sits in.
std::string AutoplayPlayer::DrivenCar() const {
    SceneObject* camera = Find("/VehicleCamera");
    auto* driving = camera && camera->ActiveInHierarchy() ? camera->Get<DrivingCamera>() : nullptr;
    SceneObject* car = driving ? driving->Target.Get() : nullptr;
    return car ? car->Path() : std::string();
}

// Standing at the car, with its card shown: the card of the car met last, so the walker must be beside this one, and
// the card must name it when its name is known.
AutoplayPlayer::Check AutoplayPlayer::AtCard(const std::string& car) {
    return [this, car] {
        SceneObject* spot = Find(car + "/Seller");
        if (!spot || !Shown(Hud("purchaseUI")) || FlatDistance(spot->Position(), WalkerAt()) > 2.5f) return false;
        const std::string name = CarName(car);
        return name == car.substr(car.rfind('/') + 1) || TextOf(Hud("CarName")) == "Car Name " + name;
    };
}

int AutoplayPlayer::ParkingSlots() const {
    SceneObject* parking = Find("/City/Office/Parking");
    return parking ? static_cast<int>(parking->Children().size()) : 0;
}

int AutoplayPlayer::CarsAtOffice() const {
    return static_cast<int>(std::count_if(owned.begin(), owned.end(), [](const OwnedCar& c) { return c.atOffice; }));
}

// The cars standing in the office's slots are the player's: a saved game's cars the first time, then the ones
// bought, delivered by the load of the scene.
void AutoplayPlayer::NoteOwnedAtOffice() {
    SceneObject* parking = Find("/City/Office/Parking");
    if (!parking) return;
    // Just after a load of the scene at the office every car of the player's stands in its slot, and only those do.
    std::vector<OwnedCar> known = std::move(owned);
    owned.clear();
    for (SceneObject* car : engine.ActiveScene().FindAllByTag("Cars")) {
        bool parked = std::any_of(parking->Children().begin(), parking->Children().end(), [&](SceneObject* slot) {
            return FlatDistance(slot->Position(), car->Position()) < 0.3f;
        });
        if (!parked) continue;
        auto was = std::find_if(known.begin(), known.end(), [&](const OwnedCar& c) { return c.path == car->Path(); });
        if (was != known.end()) {
            owned.push_back(*was);
        } else {
            auto* entity = car->Get<CarEntity>();
            owned.push_back({car->Path(), "", 0, entity ? entity->carPrice : 0, false, false, 0});
        }
        OwnedCar& ownedCar = owned.back();
        if (!ownedCar.atOffice) ownedCar.since = Now();
        ownedCar.atOffice = true;
    }
}

void AutoplayPlayer::ArrivedAt(const std::string& where) {
    location = where;
    waitedHere = false;
    if (where == "Office") NoteOwnedAtOffice();
}

}  // namespace carlot
