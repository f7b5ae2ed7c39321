#include "tools/autoplay/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "app/SceneRegistry.h"
#include "economy/CarEntity.h"
#include "economy/PlayerWallet.h"
#include "platform/core/AmountText.h"
#include "platform/core/ObjectPath.h"
#include "platform/minimap/RoadGraph.h"
#include "platform/store/PreferencesStore.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiText.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/DrivingCamera.h"

namespace carlot {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr float kWalkAtMost = 80;  ///< metres walked for real; anything farther, the walker is put next to
constexpr float kRunSpeed = 7;     ///< m/s, the walker's running pace
constexpr float kAuctionFee = 499;
constexpr int kSteerEvery = 3;  ///< frames between two looks at the road: 20 a second, as quick as a player

constexpr const char* kWalker = "/FPS_Character";
constexpr const char* kWalkerInput = "/FPS_Character:Walker.";
constexpr const char* kCard = "/HUD/purchaseUI";
constexpr const char* kCardName = "/HUD/purchaseUI/CarName";
constexpr const char* kCardPrice = "/HUD/purchaseUI/CarPrice";
constexpr const char* kTalkBtn = "/HUD/FPS_Canvas/ActionColumn/ChatBtn";
constexpr const char* kHaggleBtn = "/HUD/FPS_Canvas/ActionColumn/BarginBtn";
constexpr const char* kDoorBtn = "/HUD/FPS_Canvas/ActionColumn/DoorBtn";
constexpr const char* kComputerBtn = "/HUD/FPS_Canvas/ActionColumn/ComputerBtn";
constexpr const char* kChat = "/HUD/CommunicationPanel";
constexpr const char* kChatHeadline = "/HUD/CommunicationPanel/CarPriceInCommunication";
constexpr const char* kLeaveChatBtn = "/HUD/CommunicationPanel/LeaveChatBtn";
constexpr const char* kMakeOfferBtn = "/HUD/CommunicationPanel/SellerControls/MakeOfferBtn";
constexpr const char* kBuyBtn = "/HUD/CommunicationPanel/SellerControls/purchaseButton";
constexpr const char* kSaleBtn = "/HUD/CommunicationPanel/SaleButton";
constexpr const char* kOfferField = "/HUD/BarginPanel/BuyBarginPanel/BuyBarginField";
constexpr const char* kOfferBtn = "/HUD/BarginPanel/BuyBarginPanel/OfferBtn";
constexpr const char* kBought = "/HUD/SetDestinationAfterCarPurchase";
constexpr const char* kRecoverBtn = "/HUD/VehicleCanvasObj/DriveColumn/RecoverCarBtn";
constexpr const char* kLeaveCarBtn = "/HUD/VehicleCanvasObj/DriveColumn/ShiftToFpsBtnInVehicle";
constexpr const char* kSavePanel = "/HUD/SavePanel";
constexpr const char* kComputer = "/HUD/ComputerScreen";
constexpr const char* kAuctionHud = "/HUD/AuctionHUD";
constexpr const char* kRaceChallenge = "/HUD/RaceUI/Challenge";
constexpr const char* kRaceStatus = "/HUD/Racestatus";
constexpr const char* kArrivalZone = "/City/Office/CarArrival";

// What the console calls each location, and what a player would.
struct Place {
    const char* name;
    const char* spoken;
};
constexpr Place kPlaces[] = {
    {"Office", "the office"},         {"MarketPlace", "the market place"}, {"NeighbourHood", "the neighbourhood"},
    {"Auction", "the auction house"}, {"RaceCourse", "the race course"},   {"JunkYard", "the junk yard"}};

std::string Spoken(std::string_view location) {
    for (const auto& place : kPlaces)
        if (location == place.name) return place.spoken;
    return std::string(location);
}

float FlatDistance(Vec3 a, Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Degrees of a direction on the ground: 0 towards +z (north), 90 towards +x (east).
float YawOf(Vec3 direction) {
    return std::atan2(direction.x, direction.z) * 57.29578f;
}

float WrapDegrees(float degrees) {
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees < -180) degrees += 360;
    return degrees;
}

// A number as the console takes it.
std::string Number(float value) {
    char text[32];
    if (value == std::floor(value) && std::abs(value) < 1e9f)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string Metres(float metres) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f m", metres);
    return text;
}

std::string Money(float amount) {
    return "$" + AmountText(amount);
}

// The numbers a text shows ("Price 3200", "I am Offering 2461.538", "Cash $1E+07"), rich-text tags left out so
// that colours ("#04FF00") are not read as amounts.
std::vector<float> NumbersIn(std::string_view text) {
    std::string plain;
    bool inTag = false;
    for (char c : text) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            plain += c;
    }
    std::vector<float> numbers;
    auto digit = [&](std::size_t i) { return i < plain.size() && plain[i] >= '0' && plain[i] <= '9'; };
    for (std::size_t i = 0; i < plain.size();) {
        if (!digit(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (digit(end) || (end < plain.size() && plain[end] == '.' && digit(end + 1))) ++end;
        if (end + 1 < plain.size() && plain[end] == 'E' && (plain[end + 1] == '+' || plain[end + 1] == '-') &&
            digit(end + 2)) {
            end += 2;
            while (digit(end)) ++end;
        }
        numbers.push_back(std::strtof(plain.substr(i, end - i).c_str(), nullptr));
        i = end;
    }
    return numbers;
}

std::optional<float> FirstNumber(std::string_view text) {
    auto numbers = NumbersIn(text);
    if (numbers.empty()) return std::nullopt;
    return numbers.front();
}

std::optional<float> LastNumber(std::string_view text) {
    auto numbers = NumbersIn(text);
    if (numbers.empty()) return std::nullopt;
    return numbers.back();
}

// What a player's fingers type now and then into a price field: nothing of a price, half of one, too much of one.
constexpr const char* kOddPrices[] = {".", "0", "-250", "1e9", "999999999", "12.5.3", "abc", "00042", "3,500"};

std::string After(std::string_view text, std::string_view prefix) {
    return std::string(text.starts_with(prefix) ? text.substr(prefix.size()) : text);
}

}  // namespace

Autoplay::Autoplay(Engine& engine, std::ostream& out)
    : m_engine(engine), m_out(out), m_console(engine), m_checks(engine) {}

int Autoplay::Play(float seconds) {
    m_start = Now();
    m_end = m_start + seconds;
    m_nextCashSample = m_start;
    Say("plays for " + AmountText(seconds / 60) + " minutes of play, from the " + m_engine.ActiveScene().Name() +
        " scene");
    AfterFrame();  // the scene loaded before the first frame counts as seen
    if (ReachMenu()) {
        while (Running()) {
            const auto frame = m_engine.Clock().FrameCount;
            if (InScene("Home"))
                PlayFromMenu();
            else if (InScene("GamePlay"))
                PlayATurn();
            // A turn that could do nothing at all still lets the game run on, so the run cannot stand still.
            if (m_engine.Clock().FrameCount == frame) Step(30);
        }
    }
    if (!m_broken) {
        if (std::string broke = m_checks.CheckLog(); !broke.empty()) Broke(broke);
        if (std::string broke = m_checks.CheckSavedList(m_sceneFrames >= 1); !broke.empty()) Broke(broke);
    }
    if (auto* wallet = PlayerWallet::Instance.Get())
        if (m_report.cash.empty() || m_report.cash.back().first < Now() - m_start - 1)
            m_report.cash.emplace_back(Now() - m_start, wallet->Balance);
    m_report.playSeconds = Now() - m_start;
    m_report.diagnosticLines = m_checks.DiagnosticLines();
    if (m_report.bought.empty() && m_report.noPurchaseReason.empty())
        m_report.noPurchaseReason = "the time ran out before a car could be bought";
    if (m_report.sold.empty() && m_report.noSaleReason.empty()) {
        if (m_report.bought.empty() && m_owned.empty())
            m_report.noSaleReason = "no car was owned";
        else if (m_report.buyersTalkedTo == 0)
            m_report.noSaleReason = "no buyer was reached in the time left";
        else
            m_report.noSaleReason = "no offer was good enough; the best was " + Money(m_bestOffer);
    }
    if (!m_auctionDone && m_report.auctionNote.empty()) m_report.auctionNote = "the time ran out first";
    if (!m_raceTried && m_report.raceNote.empty()) m_report.raceNote = "the time ran out first";
    return m_broken ? 1 : 0;
}

// ---- Time ---------------------------------------------------------------------------------------------------------

bool Autoplay::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (!Running()) return false;
        m_engine.Frame(kFrameSeconds);
        AfterFrame();
    }
    return Running();
}

bool Autoplay::React() {
    return Wait(0.3f);
}

bool Autoplay::Wait(float seconds) {
    return Step(std::max(1, static_cast<int>(std::lround(seconds / kFrameSeconds))));
}

bool Autoplay::WaitFor(const Check& done, float seconds) {
    for (float waited = 0; waited < seconds; waited += kFrameSeconds) {
        if (done()) return true;
        if (!Step()) return false;
    }
    return done();
}

bool Autoplay::Running() const {
    return !m_broken && Now() < m_end && !m_engine.QuitRequested();
}

float Autoplay::Now() const {
    return static_cast<float>(m_engine.Clock().RealTime);
}

void Autoplay::AfterFrame() {
    ++m_sceneFrames;
    if (!m_sceneMarker) {
        // A new scene: what was found in the old one is gone, and a play scene's cars must now stand in their slots.
        m_found.clear();
        m_sceneFrames = 0;
        for (auto* root : m_engine.ActiveScene().Roots())
            if (!root->SurvivesLoads()) {
                m_sceneMarker = root->SelfRef();
                break;
            }
        m_parkingDue = InScene("GamePlay");
    } else if (m_parkingDue && m_sceneFrames == 1) {
        m_parkingDue = false;
        if (std::string broke = m_checks.CheckParking(); !broke.empty()) Broke(broke);
    }
    if (std::string broke = m_checks.CheckLog(); !broke.empty()) Broke(broke);
    if (std::string broke = m_checks.CheckCash(m_sceneFrames >= 1); !broke.empty()) Broke(broke);
    if (m_engine.Clock().FrameCount % 30 == 0)
        if (std::string broke = m_checks.CheckSavedList(m_sceneFrames >= 1); !broke.empty()) Broke(broke);
    if (Now() >= m_nextCashSample) {
        if (auto* wallet = PlayerWallet::Instance.Get()) {
            m_report.cash.emplace_back(Now() - m_start, wallet->Balance);
            m_nextCashSample += 60;
        }
    }
}

void Autoplay::Broke(const std::string& what) {
    if (m_broken) return;
    m_broken = true;
    m_report.broken = what;
    Say("BROKEN: " + what);
}

// ---- The player's doors ---------------------------------------------------------------------------------------------

bool Autoplay::Do(const std::string& command, bool quiet) {
    ++m_report.commands;
    std::string reply = m_console.Execute(command);
    if (!reply.starts_with("error: ")) return true;
    ++m_report.commandsRefused;
    std::string why = reply.substr(7, reply.size() - 8);
    // A fault of the game's code while it handled the command is a crash all the same.
    if (AutoplayChecks::IsCaughtFault(why) || why.find("unknown fault") != std::string::npos)
        Broke("a crash, caught by the console, in `" + command + "`: " + why);
    else if (!quiet)
        Say("  the game refused `" + command + "`: " + why);
    return false;
}

bool Autoplay::Click(std::string_view path) {
    return Do("click " + std::string(path));
}

bool Autoplay::Type(std::string_view field, std::string_view text) {
    return Do("type " + std::string(field) + " " + std::string(text)) && Do("endedit " + std::string(field));
}

bool Autoplay::SetInput(std::string_view car, std::string_view field, float value) {
    return Do("set " + std::string(car) + ":CarController." + std::string(field) + " " + Number(value), true);
}

void Autoplay::Say(std::string_view line) {
    char stamp[32];
    float seconds = std::max(0.0f, Now() - m_start);
    std::snprintf(stamp, sizeof stamp, "[%2d:%04.1f] ", static_cast<int>(seconds) / 60, std::fmod(seconds, 60.0f));
    m_out << stamp << line << '\n';
}

// ---- What the scene shows
// ---------------------------------------------------------------------------------------------

SceneObject* Autoplay::Find(std::string_view path) const {
    auto it = m_found.find(std::string(path));
    if (it != m_found.end())
        if (SceneObject* object = it->second.Get()) return object;
    SceneObject* object = m_engine.ActiveScene().FindByPath(path);
    if (object) m_found[std::string(path)] = object->SelfRef();
    return object;
}

bool Autoplay::Shown(std::string_view path) const {
    SceneObject* object = Find(path);
    return object && object->ActiveInHierarchy();
}

std::string Autoplay::TextOf(std::string_view path) const {
    SceneObject* object = Find(path);
    if (!object) return {};
    if (auto* text = object->Get<UiText>()) return text->Text;
    if (auto* field = object->Get<UiInputField>()) return field->Text;
    if (auto* text = object->GetInChildren<UiText>(true)) return text->Text;
    return {};
}

// The cash the HUD shows ("$4990"), or the menu's cash label.
float Autoplay::Cash() const {
    std::string shown =
        InScene("Home") ? TextOf("/Screen/CashBox/Currency") : TextOf("/HUD/BasePanel/BalanceBox/Balance");
    return FirstNumber(shown).value_or(0);
}

Vec3 Autoplay::WalkerAt() const {
    SceneObject* walker = Find(kWalker);
    return walker ? walker->Position() : Vec3{};
}

bool Autoplay::InScene(std::string_view name) const {
    return m_engine.ActiveScene().Name() == name;
}

std::string Autoplay::LocationOf(Vec3 position) const {
    std::string nearest;
    float best = 1e9f;
    for (const auto& place : kPlaces) {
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
std::vector<SceneObject*> Autoplay::CarsForSale() const {
    std::vector<SceneObject*> cars;
    for (SceneObject* car : m_engine.ActiveScene().FindAllByTag("Cars"))
        if (car->Get<CarEntity>() && !const_cast<Autoplay*>(this)->Owned(car->Path())) cars.push_back(car);
    return cars;
}

Autoplay::OwnedCar* Autoplay::Owned(std::string_view path) {
    for (auto& car : m_owned)
        if (car.path == path) return &car;
    return nullptr;
}

std::string Autoplay::CarName(std::string_view path) const {
    for (const auto& car : m_owned)
        if (car.path == path && !car.name.empty()) return car.name;
    return std::string(path.substr(path.rfind('/') + 1));
}

// Standing at the car, with its card shown: the card of the car met last, so the walker must be beside this one, and
// the card must name it when its name is known.
Autoplay::Check Autoplay::AtCard(const std::string& car) {
    return [this, car] {
        SceneObject* spot = Find(car + "/Seller");
        if (!spot || !Shown(kCard) || FlatDistance(spot->Position(), WalkerAt()) > 2.5f) return false;
        const std::string name = CarName(car);
        return name == car.substr(car.rfind('/') + 1) || TextOf(kCardName) == "Car Name " + name;
    };
}

// The car the driving camera follows: the one the player sits in.
std::string Autoplay::DrivenCar() const {
    SceneObject* camera = Find("/VehicleCamera");
    auto* driving = camera && camera->ActiveInHierarchy() ? camera->Get<DrivingCamera>() : nullptr;
    SceneObject* car = driving ? driving->Target.Get() : nullptr;
    return car ? car->Path() : std::string();
}

int Autoplay::ParkingSlots() const {
    SceneObject* parking = Find("/City/Office/Parking");
    return parking ? static_cast<int>(parking->Children().size()) : 0;
}

// ---- Getting about --------------------------------------------------------------------------------------------------

// Runs to `target` (re-aiming a few times a second, as a player with a mouse would), until `arrived` or, without
// one, until it stands there. The office door is opened when it is in the way. A target beyond kWalkAtMost, or a
// walk that stalls against something, ends with the walker put next to the target.
bool Autoplay::WalkTo(std::string_view target, const Check& arrived, std::string_view what, bool detoured) {
    if (arrived && arrived()) return true;
    SceneObject* goal = Find(target);
    SceneObject* walker = Find(kWalker);
    if (!goal || !walker || !walker->ActiveInHierarchy()) return false;
    const float distance = FlatDistance(goal->Position(), walker->Position());
    if (distance > kWalkAtMost) {
        Say("goes to " + std::string(what) + ", " + Metres(distance) + " away: put there");
        return Teleport(target, arrived);
    }
    const std::string input = kWalkerInput;
    Do("set " + input + "Running true", true);
    Do("set " + input + "InputForward 1", true);
    const int limit = static_cast<int>((distance / kRunSpeed * 1.6f + 3) / kFrameSeconds);
    Vec3 last = walker->Position();
    float stalledFor = 0;
    bool doorOpened = false;
    bool there = false;
    bool running = true;
    for (int frame = 0; frame < limit; ++frame) {
        goal = Find(target);
        walker = Find(kWalker);
        if (!goal || !walker || !walker->ActiveInHierarchy()) break;
        const Vec3 to = goal->Position() - walker->Position();
        if (std::hypot(to.x, to.z) < 0.6f) {
            there = true;
            break;
        }
        if (frame % 8 == 0) {
            const float moved = FlatDistance(walker->Position(), last);
            m_report.walkedMetres += moved;
            last = walker->Position();
            const float turn = WrapDegrees(YawOf(to) - walker->Rotation().EulerDegrees().y);
            if (std::abs(turn) > 2) Do("call " + input + "Turn " + Number(std::round(turn * 10) / 10), true);
            stalledFor = moved < 0.15f && frame > 16 ? stalledFor + 8 * kFrameSeconds : 0;
            if (stalledFor > 0.6f) {
                if (doorOpened || !Shown(kDoorBtn)) break;
                Say("opens the office door");
                Click(kDoorBtn);
                doorOpened = true;
                stalledFor = 0;
            }
        }
        if (!Step()) {
            running = false;
            break;
        }
        if (arrived && arrived()) break;
    }
    if (SceneObject* at = Find(kWalker)) m_report.walkedMetres += FlatDistance(at->Position(), last);
    Do("set " + input + "InputForward 0", true);
    Do("set " + input + "Running false", true);
    if (!running) return false;
    if (!arrived) {
        if (there) return true;
    } else if (arrived() || (there && WaitFor(arrived, 0.25f))) {
        return true;
    }
    if (!Running()) return false;
    // Stopped by a car between the walker and where it goes (the one it goes to the far side of, or one it stands
    // beside): round that car's nearer end, then on.
    if (!detoured) {
        SceneObject* spot = Find(target);
        SceneObject* blocker = nullptr;
        if (spot && spot->Parent() && spot->Parent()->Get<CarEntity>() &&
            FlatDistance(spot->Position(), WalkerAt()) < 8)
            blocker = spot->Parent();
        for (SceneObject* car : m_engine.ActiveScene().FindAllByTag("Cars"))
            if (!blocker && car->ActiveInHierarchy() && FlatDistance(car->Position(), WalkerAt()) < 3.5f) blocker = car;
        if (spot && blocker) {
            const Vec3 along = Vec3{blocker->Forward().x, 0, blocker->Forward().z}.Normalized();
            const Vec3 across{along.z, 0, -along.x};
            const Vec3 walker = WalkerAt() - blocker->Position();
            const Vec3 goal = spot->Position() - blocker->Position();
            const float walkerSide = Vec3::Dot(walker, across);
            const float goalSide = Vec3::Dot(goal, across);
            auto side = [](float lateral) { return std::clamp(lateral, -3.0f, 3.0f) + (lateral >= 0 ? 0.3f : -0.3f); };
            if (walkerSide * goalSide < 0) {
                const Vec3 end = blocker->Position() + along * (Vec3::Dot(walker + goal, along) >= 0 ? 4.0f : -4.0f);
                if (WalkStraight(end + across * side(walkerSide)) && WalkStraight(end + across * side(goalSide)))
                    return WalkTo(target, arrived, what, true);
                if (!Running()) return false;
            }
        }
    }
    Say("  the walk to " + std::string(what) + " stalled: put there");
    return Teleport(target, arrived);
}

// A few steps straight to a point on the ground; false when they do not get there.
bool Autoplay::WalkStraight(Vec3 point) {
    const std::string input = kWalkerInput;
    Do("set " + input + "Running false", true);
    Do("set " + input + "InputForward 1", true);
    bool there = false;
    Vec3 last = WalkerAt();
    for (int frame = 0; frame < 240 && Running(); ++frame) {
        const Vec3 to = point - WalkerAt();
        if (std::hypot(to.x, to.z) < 0.5f) {
            there = true;
            break;
        }
        if (frame % 8 == 0) {
            SceneObject* walker = Find(kWalker);
            if (!walker) break;
            const float turn = WrapDegrees(YawOf(to) - walker->Rotation().EulerDegrees().y);
            if (std::abs(turn) > 2) Do("call " + input + "Turn " + Number(std::round(turn * 10) / 10), true);
        }
        if (!Step()) break;
    }
    m_report.walkedMetres += FlatDistance(last, WalkerAt());
    Do("set " + input + "InputForward 0", true);
    return there;
}

bool Autoplay::Teleport(std::string_view target, const Check& arrived) {
    SceneObject* goal = Find(target);
    if (!goal) return false;
    const float distance = FlatDistance(goal->Position(), WalkerAt());
    if (!Do("place " + std::string(kWalker) + " " + std::string(target))) return false;
    m_report.teleportedMetres += distance;
    ++m_report.teleports;
    if (!arrived) return Step(2);
    return WaitFor(arrived, 1.0f);
}

bool Autoplay::WaitForReload(float seconds) {
    Ref<SceneObject> old = m_sceneMarker;
    return WaitFor([&] { return !old && m_sceneFrames >= 2; }, seconds);
}

bool Autoplay::RideBusTo(const std::string& location) {
    if (location == m_location) return true;
    const std::string stop = "/City/Locations/" + m_location + "/BusStop";
    if (!WalkTo(
            stop, [&] { return Shown("/HUD/BusRide"); }, "the bus stop")) {
        Say("cannot get to the bus stop of " + Spoken(m_location));
        return false;
    }
    Say("takes the bus from " + Spoken(m_location) + " to " + Spoken(location) + " with " + Money(Cash()));
    if (!Click("/HUD/BusRide/BusTo" + location)) return false;
    ++m_report.busRides;
    if (!WaitForReload(8)) return false;
    m_location = location;
    m_waitedHere = false;
    if (location == "Office") NoteOwnedAtOffice();
    return WaitFor([&] { return Shown(kWalker); }, 2);
}

// Out of the office building through its door, when the walker is inside.
bool Autoplay::LeaveOffice() {
    SceneObject* back = Find("/City/Buildings/OfficeBackWall");
    SceneObject* front = Find("/City/Buildings/OfficeFrontWallWest");
    Vec3 at = WalkerAt();
    if (!back || !front || at.z < front->Position().z || at.z > back->Position().z ||
        std::abs(at.x - back->Position().x) > 25)
        return true;
    return WalkTo("/City/Office/DoorZone1", nullptr, "the office door") &&
           WalkTo("/City/Office/DoorZone0", nullptr, "the office door") &&
           WalkTo("/City/Locations/Office/Arrival", nullptr, "the office's forecourt");
}

// Drives `car` to `target` on the roads the minimap's route takes, with the pedals and the wheel, and the game's own
// recovery when the car is stuck or tipped, until `arrived` or the time a careful driver would need has run out.
// The car is left braking.
bool Autoplay::DriveAlong(const std::string& car, std::string_view target, const Check& arrived,
                          std::string_view what) {
    SceneObject* object = Find(car);
    SceneObject* zone = Find(target);
    RoadGraph* roads = m_engine.ActiveScene().FindComponent<RoadGraph>();
    if (!object || !zone) return false;
    const Vec3 goal = zone->Position();
    // The junk yard is fenced, with its gate where the bus stops: a car in the yard drives out by the gate before it
    // takes the roads, as the minimap's route (from the road nearest the car) would have it go through the fence.
    SceneObject* gate = Find("/City/Locations/JunkYard/Arrival");
    auto plan = [&](Vec3 from) {
        std::vector<Vec3> points;
        if (gate && LocationOf(from) == "JunkYard" && from.z < gate->Position().z - 4) {
            points.push_back(gate->Position() + Vec3{0, 0, -6});
            from = gate->Position();
            points.push_back(from);
        }
        auto route = roads ? roads->FindRoute(from, goal) : std::nullopt;
        if (route)
            points.insert(points.end(), route->begin(), route->end());
        else
            points.push_back(goal);
        m_driver.SetRoute(std::move(points));
    };
    plan(object->Position());
    Say("drives " + CarName(car) + " to " + std::string(what) + ": " +
        Metres(m_driver.RemainingMetres(object->Position())) + " by the roads");
    const float limit = std::max(60.0f, m_driver.RemainingMetres(object->Position()) / 5 + 30);
    AutoplayDriver::Controls sent{-9, -9, -9};
    Vec3 last = object->Position();
    float troubleFor = 0;
    float best = m_driver.RemainingMetres(last);
    float sinceProgress = 0;
    bool pressOn = false;  ///< no way round it: on against it until the game offers to recover the car
    bool running = true;
    for (float t = 0; t < limit && !arrived(); t += kFrameSeconds * kSteerEvery) {
        object = Find(car);
        auto* controller = object ? object->Get<CarController>() : nullptr;
        if (!controller) break;
        m_report.drivenMetres += FlatDistance(object->Position(), last);
        last = object->Position();
        const float left = m_driver.RemainingMetres(last);
        if (left < best - 3) {
            best = left;
            sinceProgress = 0;
            pressOn = false;
        } else {
            sinceProgress += kFrameSeconds * kSteerEvery;
        }
        if (sinceProgress > 8 && !pressOn) {
            char at[48];
            std::snprintf(at, sizeof at, "(%.0f, %.0f)", last.x, last.z);
            Say(std::string("  no way through here ") + at + ": pushes on until the car can be recovered");
            pressOn = true;
        }
        troubleFor = Shown(kRecoverBtn) ? troubleFor + kFrameSeconds * kSteerEvery : 0;
        if (troubleFor > 0.5f) {
            Say("  the car is stuck: presses Recover car");
            Click(kRecoverBtn);
            ++m_report.recoveries;
            troubleFor = 0;
            sinceProgress = 0;
            pressOn = false;
            if (SceneObject* moved = Find(car)) {
                last = moved->Position();
                plan(last);
                best = m_driver.RemainingMetres(last);
            }
        }
        if (m_engine.Rand().Value() < 0.0001f) {
            PressSomething();  // a press on the driving HUD, now and then; out of the car, the drive is over
            if (DrivenCar() != car) break;
        }
        AutoplayDriver::Controls controls;
        if (pressOn) {
            controls.throttle = 1;
        } else {
            controls = m_driver.Next(object->Position(), object->Forward(), controller->SpeedKmh() / 3.6f,
                                     kFrameSeconds * kSteerEvery);
        }
        auto send = [&](const char* field, float value, float& was) {
            if (std::abs(value - was) > 0.03f) {
                SetInput(car, field, value);
                was = value;
            }
        };
        send("Throttle", controls.throttle, sent.throttle);
        send("Brake", controls.brake, sent.brake);
        send("Steer", controls.steer, sent.steer);
        if (!Step(kSteerEvery)) {
            running = false;
            break;
        }
    }
    SetInput(car, "Throttle", 0);
    SetInput(car, "Steer", 0);
    SetInput(car, "Brake", 1);
    return running && arrived();
}

// To the office's arrival zone, by the roads; when that fails in good time, the car is put into the zone.
bool Autoplay::DriveToOffice(const std::string& car) {
    if (m_engine.Rand().Value() < 0.6f && !ServiceOnTheWay(car)) return false;
    auto arrived = [&] { return Shown(kSavePanel); };
    if (!DriveAlong(car, kArrivalZone, arrived, "the office") && Running() && Find(car)) {
        Say("  could not drive it there in good time: puts it in the office's arrival zone");
        ++m_report.carsPutInArrivalZone;
        Do("place " + car + " " + kArrivalZone);
        WaitFor(arrived, 3);
    }
    if (!arrived()) return false;
    Say("reaches the office with " + Money(Cash()) + ": the car is parked while the scene loads again");
    if (!WaitForReload(8)) return false;
    m_location = "Office";
    m_waitedHere = false;
    NoteOwnedAtOffice();
    return true;
}

// On the way to the office, now and then: a wash for a dirty car, a repair for a damaged one, or a new paint.
// Returns false only when the run is over.
bool Autoplay::ServiceOnTheWay(const std::string& car) {
    SceneObject* object = Find(car);
    if (!object) return Running();
    auto shows = [&](std::size_t child) { return object->Child(child) && object->Child(child)->ActiveSelf(); };
    std::vector<std::string> choices{"paint"};
    if (shows(1) && Cash() >= 1500) choices.push_back("wash");
    if (shows(2) && Cash() >= 1500) choices.push_back("repair");
    const std::string service = choices[m_engine.Rand().Range(0, static_cast<int>(choices.size()))];
    const std::string column = "/HUD/VehicleCanvasObj/DriveColumn/";
    auto driving = [&] {
        return Shown("/HUD/VehicleCanvasObj") && !Shown("/HUD/CarWashUI") && !Shown("/HUD/CarRepairUI");
    };
    const float before = Cash();
    if (service == "paint") {
        if (!DriveAlong(
                car, "/City/Services/PaintPlatform", [&] { return Shown(column + "PaintBtn"); }, "the paint platform"))
            return Running();
        static constexpr const char* kColours[] = {"Green", "Red", "Yellow", "Blue", "Black", "Gray"};
        const std::string colour = kColours[m_engine.Rand().Range(0, 6)];
        if (!React() || !Click(column + "PaintBtn")) return Running();
        Click(column + "PaintBtn/PaintPalette/Paint" + colour);
        Click(column + "PaintBtn/PaintPalette/PaintClose");
        Say("  paints it " + colour + " (free)");
        ++m_report.services;
        return React();
    }
    if (service == "wash") {
        if (!DriveAlong(
                car, "/City/Services/CarWash/CarWashEntrance", [&] { return Shown(column + "CarWashBtn"); },
                "the car wash"))
            return Running();
        if (!React() || !Click(column + "CarWashBtn")) return Running();
        const bool movie = m_engine.Rand().Value() < 0.5f;
        if (movie) {
            Click("/HUD/CarWashUI/WashControls/WashMovieBtn");
        } else {
            Click("/HUD/CarWashUI/WashControls/WashSprayBtn");
            Click("/HUD/CarWashUI/WashControls/WashBrushBtn");
        }
        if (!WaitFor(driving, 15)) return Running();
        Say(std::string("  washed it (") + (movie ? "full wash" : "spray and brushes") + "): cash " + Money(before) +
            " -> " + Money(Cash()));
    } else {
        if (!DriveAlong(
                car, "/City/Services/RepairBay/RepairBayEntrance", [&] { return Shown(column + "RepairCarBtn"); },
                "the repair bay"))
            return Running();
        if (!React() || !Click(column + "RepairCarBtn")) return Running();
        Click("/HUD/CarRepairUI/RepairControls/LiftBtn");
        if (!Wait(2)) return false;
        Click("/HUD/CarRepairUI/RepairControls/RepairNowBtn");
        if (!WaitFor(driving, 10)) return Running();
        Say("  repaired it: cash " + Money(before) + " -> " + Money(Cash()));
    }
    ++m_report.services;
    if (Shown("/HUD/SaleAtHighPrice")) {
        Say("  \"" + TextOf("/HUD/SaleAtHighPrice/NoticeBox/NoticeText") + "\"");
        Click("/HUD/SaleAtHighPrice/NoticeOk");
    }
    return React();
}

// ---- Front end ------------------------------------------------------------------------------------------------------

bool Autoplay::ReachMenu() {
    if (!WaitFor([&] { return InScene("Home") && m_sceneFrames >= 2; }, 40)) {
        if (Running()) Broke("the main menu did not come within 40 s of the start");
        return false;
    }
    Say("the main menu, " + AmountText(std::round((Now() - m_start) * 10) / 10) + " s after the start");
    return true;
}

bool Autoplay::PlayFromMenu() {
    if (!Wait(1)) return false;  // a look at the menu
    Say("main menu: cash " + TextOf("/Screen/CashBox/Currency") + "; presses Play");
    if (!Click("/Screen/MainMenu/PlayBtn") || !WaitForReload(8)) return false;
    if (!InScene("GamePlay")) {
        Broke("Play led to the scene \"" + m_engine.ActiveScene().Name() + "\", not to the city");
        return false;
    }
    AnswerConsent();
    if (Shown("/HUD/CutScenePanel")) {
        if (!Wait(2)) return false;
        Say("watches the intro for a moment, then skips it");
        Click("/HUD/CutScenePanel/skipCutSceneBtn");
        if (!Step(2)) return false;
    }
    if (Shown("/HUD/InstructionsPanel")) {
        Say("reads the welcome and presses Let's go");
        Click("/HUD/InstructionsPanel/InstructionsOk");
    }
    m_location = "Office";
    m_waitedHere = false;
    NoteOwnedAtOffice();
    return Step(2);
}

// The question about ads, when the game asks it: answered either way, as players do.
void Autoplay::AnswerConsent() {
    if (!Shown("/HUD/ConsentPanel")) return;
    const bool accept = m_engine.Rand().Value() < 0.5f;
    Say(std::string("the game asks about ads: ") + (accept ? "accepts" : "declines"));
    Click(accept ? "/HUD/ConsentPanel/ConsentBox/ConsentAcceptBtn" : "/HUD/ConsentPanel/ConsentBox/ConsentDeclineBtn");
}

bool Autoplay::MenuTrip() {
    m_menuTripDone = true;
    Say("pauses and goes back to the main menu");
    if (!Click("/HUD/BasePanel/PauseBtn") || !Click("/HUD/PausePanel/HomeBtn")) return false;
    if (!WaitForReload(8)) return false;
    if (!InScene("Home")) {
        Broke("the pause menu's Main menu led to \"" + m_engine.ActiveScene().Name() + "\"");
        return false;
    }
    ++m_report.menuTrips;
    return PlayFromMenu();
}

// The cars standing in the office's slots are the player's: a saved game's cars the first time, then the ones
// bought, delivered by the load of the scene.
void Autoplay::NoteOwnedAtOffice() {
    SceneObject* parking = Find("/City/Office/Parking");
    if (!parking) return;
    // Just after a load of the scene at the office every car of the player's stands in its slot, and only those do.
    std::vector<OwnedCar> known = std::move(m_owned);
    m_owned.clear();
    for (SceneObject* car : m_engine.ActiveScene().FindAllByTag("Cars")) {
        bool parked = std::any_of(parking->Children().begin(), parking->Children().end(), [&](SceneObject* slot) {
            return FlatDistance(slot->Position(), car->Position()) < 0.3f;
        });
        if (!parked) continue;
        auto was = std::find_if(known.begin(), known.end(), [&](const OwnedCar& c) { return c.path == car->Path(); });
        if (was != known.end()) {
            m_owned.push_back(*was);
        } else {
            auto* entity = car->Get<CarEntity>();
            m_owned.push_back({car->Path(), "", 0, entity ? entity->carPrice : 0, false, false, 0});
        }
        OwnedCar& owned = m_owned.back();
        if (!owned.atOffice) owned.since = Now();
        owned.atOffice = true;
    }
}

// ---- Play -----------------------------------------------------------------------------------------------------------

// What to do next, from where the player is, the cash on the HUD and the cars the player has.
bool Autoplay::PlayATurn() {
    Unstick();
    if (m_engine.Rand().Value() < 0.08f) PressSomething();
    const float cash = Cash();
    const int atOffice =
        static_cast<int>(std::count_if(m_owned.begin(), m_owned.end(), [](const OwnedCar& c) { return c.atOffice; }));
    const bool hasSold = !m_report.sold.empty();

    if (!m_menuTripDone && hasSold) return MenuTrip();
    if (!m_auctionDone && hasSold && cash >= kAuctionFee + 100) return RideBusTo("Auction") && Auction();
    // A race once the first sale is made, to hear the street racer out; turned away for want of cash, again once the
    // cash is well above the stake heard, until two races are run.
    const bool raceDue =
        !m_raceTried ? hasSold : m_report.racesRun < 2 && m_raceChallenges < 5 && cash > m_raceStake * 1.1f;
    if (raceDue && atOffice > 0) return RideBusTo("RaceCourse") && Race();
    if (m_location == "Office" && atOffice > 0 && !m_waitedHere) return SellAtOffice(100);

    if (static_cast<int>(m_owned.size()) < ParkingSlots()) {
        std::string where = WhereToBuy(cash);
        if (!where.empty()) return RideBusTo(where) && BuyACar(where);
    }
    if (atOffice > 0) {
        if (m_location != "Office") return RideBusTo("Office");
        return SellAtOffice(150);
    }
    if (!m_owned.empty()) return RideBusTo("Office");  // a car won at auction is delivered there
    Say("nothing to do with " + Money(cash) + " and no car: waits a minute");
    return Wait(60);
}

// A curious player's press of any button the HUD offers, whatever it is about, but quitting the game. A bus ride or
// a drive it starts is followed up: the location is where the walker is once the scene has loaded.
void Autoplay::PressSomething() {
    std::vector<std::string> buttons;
    for (UiButton* button : m_engine.ActiveScene().FindComponents<UiButton>()) {
        const std::string path = button->Owner().Path();
        if (button->Interactable && path.starts_with("/HUD/") && path.find("Quit") == std::string::npos)
            buttons.push_back(path);
    }
    if (buttons.empty()) return;
    const std::string path = buttons[m_engine.Rand().Range(0, static_cast<int>(buttons.size()))];
    Ref<SceneObject> scene = m_sceneMarker;
    const float before = Cash();
    const bool wasDriving = !DrivenCar().empty();
    ++m_report.randomPresses;
    Say("presses " + path + ", to see what it does");
    Do("click " + path, true);
    if (!Wait(1)) return;
    // A test drive started so runs its course: the walker is back where it began when it ends.
    if (path.ends_with("/TestDriveBtn") && !Shown(kWalker) && !WaitFor([&] { return Shown(kWalker); }, 35)) return;
    // A sale made so: the car gone from the lot is sold for what the cash went up by.
    for (auto car = m_owned.begin(); car != m_owned.end();) {
        if (car->atOffice && scene && m_sceneMarker && !Shown(car->path)) {
            m_report.sold.push_back({CarName(car->path) + " (" + car->path.substr(car->path.rfind('/') + 1) + ")",
                                     "to a buyer, by that press", Cash() - before});
            Say("  sold " + CarName(car->path) + ": cash " + Money(before) + " -> " + Money(Cash()));
            car = m_owned.erase(car);
        } else {
            ++car;
        }
    }
    if (!scene || !m_sceneMarker) {
        WaitFor([&] { return m_sceneMarker && m_sceneFrames >= 2; }, 8);
        m_location = LocationOf(WalkerAt());
        m_waitedHere = false;
        if (m_location == "Office") NoteOwnedAtOffice();
        Say("  the scene loaded again: at " + Spoken(m_location));
    }
    ClosePanels();
    if (!wasDriving) GetOutOfCar();  // a drive the press started is not the autoplay's; one under way goes on
}

// Panels left open by a flow that ended early are closed as a player would close them.
void Autoplay::Unstick() {
    ClosePanels();
    GetOutOfCar();
}

void Autoplay::ClosePanels() {
    AnswerConsent();
    const struct {
        const char* shown;
        const char* button;
    } closers[] = {
        {kChat, kLeaveChatBtn},
        {kComputer, "/HUD/ComputerScreen/ExitComputerBtn"},
        {"/HUD/BusRide", "/HUD/BusRide/BusClose"},
        {kRaceChallenge, "/HUD/RaceUI/Challenge/DeclineRaceBtn"},
        {"/HUD/NotEnoughCashPanel", "/HUD/NotEnoughCashPanel/NotEnoughCashOk"},
        {"/HUD/ExceededAllowedPrice", "/HUD/ExceededAllowedPrice/ExceededOk"},
        {kBought, "/HUD/SetDestinationAfterCarPurchase/LaterBtn"},
        {"/HUD/GetACarFirst", "/HUD/GetACarFirst/GetACarFirstOk"},
        {"/HUD/SaleAtHighPrice", "/HUD/SaleAtHighPrice/NoticeOk"},
        {"/HUD/InstructionsPanel", "/HUD/InstructionsPanel/InstructionsOk"},
        {"/HUD/AuctionHUD/AuctionResult", "/HUD/AuctionHUD/AuctionResult/AuctionResultOk"},
        {"/HUD/PausePanel", "/HUD/PausePanel/ResumeBtn"},
    };
    for (const auto& closer : closers)
        if (Shown(closer.shown) && Shown(closer.button)) Click(closer.button);
}

void Autoplay::GetOutOfCar() {
    if (!Shown(kWalker)) {
        if (Shown(kLeaveCarBtn))
            Click(kLeaveCarBtn);
        else if (Shown("/HUD/VehicleCanvasObj/DriveColumn/TurnToFPSBtn"))
            Click("/HUD/VehicleCanvasObj/DriveColumn/TurnToFPSBtn");
    }
}

// A location with a car worth a look: the cheapest car seen there that the cash may cover after haggling, else the
// place with the most cars not looked at yet, the shabby ones (dirty, damaged) counting double as likely cheap.
std::string Autoplay::WhereToBuy(float cash) {
    std::string cheapestAt;
    float cheapest = 0;
    std::map<std::string, float> promise;  ///< per place: looks of the cars not looked at yet
    std::map<std::string, int> unknown;
    for (SceneObject* car : CarsForSale()) {
        const std::string where = LocationOf(car->Position());
        auto seen = m_asking.find(car->Path());
        if (seen != m_asking.end()) {
            if (seen->second * 0.8f <= cash && (cheapestAt.empty() || seen->second < cheapest)) {
                cheapest = seen->second;
                cheapestAt = where;
            }
            continue;
        }
        auto shown = [&](int child) { return car->Child(child) && car->Child(child)->ActiveSelf(); };
        promise[where] += shown(1) || shown(2) ? 2.0f : 1.0f;
        ++unknown[where];
    }
    for (auto& [where, score] : promise) score /= static_cast<float>(unknown[where]);
    if (!cheapestAt.empty()) return cheapestAt;
    std::string best;
    auto worth = [&](const std::string& where) { return promise[where] + (where == m_location ? 0.3f : 0.0f); };
    for (const auto& entry : promise)
        if (best.empty() || worth(entry.first) > worth(best)) best = entry.first;
    if (best.empty()) m_report.noPurchaseReason = "no car seen was cheap enough for the cash (" + Money(cash) + ")";
    return best;
}

// Looks at the cars here, nearest (or known cheapest) first, and buys the first one the cash covers after haggling.
bool Autoplay::BuyACar(const std::string& location) {
    std::vector<SceneObject*> here;
    for (SceneObject* car : CarsForSale())
        if (LocationOf(car->Position()) == location) here.push_back(car);
    const Vec3 from = WalkerAt();
    auto rank = [&](SceneObject* car) {
        auto seen = m_asking.find(car->Path());
        return seen != m_asking.end() ? seen->second * 0.001f : 1000 + FlatDistance(car->Position(), from);
    };
    std::sort(here.begin(), here.end(), [&](SceneObject* a, SceneObject* b) { return rank(a) < rank(b); });
    std::vector<std::string> paths;
    for (SceneObject* car : here) paths.push_back(car->Path());

    int looked = 0;
    for (const std::string& car : paths) {
        if (!Running()) return false;
        if (looked >= 5) break;
        if (auto seen = m_asking.find(car); seen != m_asking.end() && seen->second * 0.8f > Cash()) continue;
        const std::string seller = car + "/Seller";
        auto atSeller = [&] {
            SceneObject* spot = Find(seller);
            return spot && Shown(kCard) && Shown(kHaggleBtn) && FlatDistance(spot->Position(), WalkerAt()) < 2.5f;
        };
        if (!WalkTo(seller, atSeller, "a car for sale")) {
            Say("  cannot reach the seller of " + car);
            m_asking[car] = 1e9f;  // not to be tried again in this city
            continue;
        }
        ++looked;
        const std::string name = After(TextOf(kCardName), "Car Name ");
        const float asking = FirstNumber(TextOf(kCardPrice)).value_or(0);
        m_asking[car] = asking;
        float cash = Cash();
        Say("looks at " + name + ": " + Money(asking) + ", with " + Money(cash) + " in cash");
        if (m_engine.Rand().Value() < 0.05f) {
            PressSomething();  // with the card up; then on to the next car
            continue;
        }
        if (asking * 0.78f > cash) {
            Say("  too dear");
            continue;
        }
        if (!m_testDriveDone && m_engine.Rand().Value() < 0.35f) {
            TestDrive(car);
            if (!Running()) return false;
            if (!atSeller()) {
                // The test drive left the walker where it began: step back to the seller.
                Teleport(seller, atSeller);
                if (!atSeller()) continue;
            }
        }
        std::optional<float> deal = Haggle(asking);
        float price = deal.value_or(asking);
        cash = Cash();
        if (!Shown(kBuyBtn) || price > cash) {
            Say(price > cash ? "  cannot pay " + Money(price) + ": leaves" : "  the seller will not sell now: leaves");
            Click(kLeaveChatBtn);
            continue;
        }
        if (!Click(kBuyBtn) || !Shown(kBought)) {
            if (Shown("/HUD/NotEnoughCashPanel")) Click("/HUD/NotEnoughCashPanel/NotEnoughCashOk");
            Say("  the purchase did not go through");
            continue;
        }
        m_owned.push_back({car, name, price, price, false, false, 0});
        m_report.bought.push_back({name + " (" + car.substr(car.rfind('/') + 1) + ")",
                                   "from its seller at " + Spoken(location) +
                                       (deal ? ", haggled down from " + Money(asking) : ", at the asking price"),
                                   price});
        Say("buys " + name + " for " + Money(price) + ": cash " + Money(Cash()));
        Click(kBought + std::string("/ShowRouteBtn"));
        if (!Click(kBought + std::string("/DriveNowBtn")) || !Step(1)) return Running();
        const std::string driven = DrivenCar();
        if (driven != car) {
            // Two cars of one make side by side: the card shown was the other one's, and that is the car bought.
            Say("  sits in " + (driven.empty() ? std::string("no car") : driven) + ", not " + car);
            if (!driven.empty() && !Owned(driven)) {
                m_owned.back().path = driven;
                m_report.bought.back().car = name + " (" + driven.substr(driven.rfind('/') + 1) + ")";
            }
        }
        return driven.empty() || DriveToOffice(driven);
    }
    if (looked == 0 && m_report.bought.empty())
        m_report.noPurchaseReason = "no seller at " + Spoken(location) + " could be reached";
    return Step(1);
}

// Up to three offers, each higher; the last chance a fourth, now and then, to hear what a seller says to that.
std::optional<float> Autoplay::Haggle(float asking) {
    if (!Click(kHaggleBtn) || !Shown(kChat)) return std::nullopt;
    ++m_report.haggles;
    Say("  haggles; the seller: \"" + TextOf(kChatHeadline) + "\"");
    Random& random = m_engine.Rand();
    std::vector<float> shares = {random.Range(0.6f, 0.7f), random.Range(0.72f, 0.79f), random.Range(0.78f, 0.86f)};
    if (random.Value() < 0.2f) shares = {random.Range(0.5f, 0.6f), 0.62f, 0.66f, 0.7f};
    std::size_t rowIndex = 0;
    auto replyIn = [&](std::size_t index) {
        const std::string row = std::to_string(index);
        return TextOf("/HUD/CommunicationPanel/ChatRows/Row" + row + "/OtherLine" + row);
    };
    if (random.Value() < 0.1f && Shown(kOfferField)) {
        // A slip of the fingers first: whatever the field lets through is offered.
        const std::string odd = kOddPrices[random.Range(0, static_cast<int>(std::size(kOddPrices)))];
        ++m_report.oddPrices;
        if (Type(kOfferField, odd) && Click(kOfferBtn)) {
            const std::string reply = replyIn(rowIndex);
            if (!reply.empty()) ++rowIndex;
            Say("  types \"" + odd + "\" as an offer: \"" + (reply.empty() ? TextOf(kChatHeadline) : reply) + "\"");
            if (reply == "Hmm, OK Deal") {
                ++m_report.hagglesWon;
                return LastNumber(TextOf(kChatHeadline));
            }
        }
    }
    for (std::size_t i = 0; i < shares.size() && rowIndex < 4; ++i) {
        if (!Shown(kOfferField) && (!Shown(kMakeOfferBtn) || !Click(kMakeOfferBtn))) break;
        const float offer = std::min(std::floor(asking * shares[i]), std::floor(Cash()));
        if (!Type(kOfferField, Number(offer)) || !Click(kOfferBtn)) break;
        const std::string reply = replyIn(rowIndex++);
        Say("  offers " + Money(offer) + ": \"" + reply + "\"");
        if (reply == "Hmm, OK Deal") {
            ++m_report.hagglesWon;
            return LastNumber(TextOf(kChatHeadline)).value_or(offer);
        }
        if (reply == "I Think You Should Leave") break;
    }
    return std::nullopt;
}

// Thirty seconds in the car before buying it: gently ahead, then the brakes, until the game puts it back.
bool Autoplay::TestDrive(const std::string& car) {
    if (!Shown("/HUD/purchaseUI/TestDriveBtn")) return true;
    m_testDriveDone = true;
    Say("  takes it for a test drive");
    if (!Click("/HUD/purchaseUI/TestDriveBtn") || !Step(1)) return Running();
    ++m_report.testDrives;
    const std::string driven = DrivenCar().empty() ? car : DrivenCar();
    SetInput(driven, "Throttle", 0.4f);
    if (!Wait(4)) return false;
    SetInput(driven, "Throttle", 0);
    SetInput(driven, "Brake", 1);
    bool back = WaitFor([&] { return Shown(kWalker); }, 33);
    SetInput(driven, "Brake", 0);
    if (back) Say("  the test drive is over: the car is back where it stood");
    return back;
}

// At the office: each car's listing price raised on the computer once, then a wait by the cars for buyers.
bool Autoplay::SellAtOffice(float patience) {
    m_waitedHere = true;
    if (std::any_of(m_owned.begin(), m_owned.end(), [](const OwnedCar& c) { return c.atOffice && !c.listingChanged; }))
        if (!ListOnComputer()) return false;
    if (!LeaveOffice()) return false;
    auto first = std::find_if(m_owned.begin(), m_owned.end(), [](const OwnedCar& c) { return c.atOffice; });
    if (first == m_owned.end()) return true;
    const std::string wait = first->path + "/Seller";
    WalkTo(wait, AtCard(first->path), "the parked cars");
    Say("waits by the parked cars for buyers");
    const float until = Now() + patience;
    while (Running() && Now() < until) {
        if (std::none_of(m_owned.begin(), m_owned.end(), [](const OwnedCar& c) { return c.atOffice; })) break;
        SceneObject* buyer = nullptr;
        float nearest = 1e9f;
        for (SceneObject* person : m_engine.ActiveScene().FindAllByTag("Buyer")) {
            Ref<SceneObject> ref = person->SelfRef();
            if (std::find(m_passedBuyers.begin(), m_passedBuyers.end(), ref) != m_passedBuyers.end()) continue;
            float distance = FlatDistance(person->Position(), WalkerAt());
            if (distance < nearest) {
                nearest = distance;
                buyer = person;
            }
        }
        if (!buyer) {
            if (!Step(15)) return false;
            continue;
        }
        if (!SellToBuyer(*buyer)) return false;
    }
    return true;
}

// The price band of each car on the computer, and a price in it: a little over the price paid. Now and then a
// price above the band first, which the computer refuses.
bool Autoplay::ListOnComputer() {
    if (!WalkTo(
            "/City/Office/Computer", [&] { return Shown(kComputerBtn); }, "the office computer"))
        return true;
    if (!Click(kComputerBtn) || !Shown(kComputer)) return true;
    Say("sits down at the office computer");
    const std::string screen = kComputer;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i <= m_owned.size() && Running(); ++i) {
        const std::string name = TextOf(screen + "/ComputerScreenName");
        if (name == "Nill" || std::find(seen.begin(), seen.end(), name) != seen.end()) break;
        seen.push_back(name);
        auto car = std::find_if(m_owned.begin(), m_owned.end(), [&](const OwnedCar& c) {
            return c.name == name || (c.name.empty() && !c.listingChanged);
        });
        // The price field empties when its row opens: closed first if the last car left it open.
        if (Shown(screen + "/PriceEditRow")) Click(screen + "/PriceEditRow/PriceEditClose");
        if (car != m_owned.end() && !car->listingChanged && Click(screen + "/ChangePriceOnPCBtn")) {
            if (car->name.empty()) car->name = name;
            const auto band = NumbersIn(TextOf(screen + "/PriceEditRow/ComputerScreenTextBWEdit"));
            if (band.size() >= 2) {
                Random& random = m_engine.Rand();
                const std::string editor = screen + "/PriceEditRow/PriceEditor";
                const std::string confirm = screen + "/PriceEditRow/ConfirmPriceBtn";
                if (random.Value() < 0.15f) {
                    float tooMuch = std::floor(band[1] * 1.1f + 1);
                    Type(editor, Number(tooMuch));
                    Click(confirm);
                    if (Shown("/HUD/ExceededAllowedPrice")) {
                        ++m_report.listingRefusals;
                        Say("  tries " + Money(tooMuch) + " for " + name + ": refused, above the band");
                        Click("/HUD/ExceededAllowedPrice/ExceededOk");
                    }
                    // The field still holds the refused price: closed and opened again, it is empty.
                    Click(screen + "/PriceEditRow/PriceEditClose");
                    Click(screen + "/ChangePriceOnPCBtn");
                }
                float price = std::min(std::floor(band[0] * random.Range(1.2f, 1.45f)), band[1]);
                Type(editor, Number(price));
                Click(confirm);
                if (Shown("/HUD/ExceededAllowedPrice")) {
                    ++m_report.listingRefusals;
                    Say("  " + Money(price) + " for " + name + " was refused");
                    Click("/HUD/ExceededAllowedPrice/ExceededOk");
                } else if (FirstNumber(TextOf(screen + "/ComputerScreenCarPrice")) == price) {
                    car->listed = price;
                    car->listingChanged = true;
                    ++m_report.listingChanges;
                    Say("  lists " + name + " at " + Money(price) + " (the band: " + Money(band[0]) + " to " +
                        Money(band[1]) + ")");
                    if (random.Value() < 0.15f) {
                        // Then a slip of the fingers, confirmed: the computer keeps the listing or refuses.
                        const std::string odd = kOddPrices[random.Range(0, static_cast<int>(std::size(kOddPrices)))];
                        ++m_report.oddPrices;
                        Click(screen + "/PriceEditRow/PriceEditClose");
                        Click(screen + "/ChangePriceOnPCBtn");
                        Type(editor, odd);
                        Click(confirm);
                        const bool refused = Shown("/HUD/ExceededAllowedPrice");
                        if (refused) Click("/HUD/ExceededAllowedPrice/ExceededOk");
                        const std::string shown = TextOf(screen + "/ComputerScreenCarPrice");
                        Say("  types \"" + odd + "\" as the price and confirms: " +
                            (refused ? std::string("refused") : "the price shown is " + shown));
                        if (auto now = FirstNumber(shown)) car->listed = *now;
                    }
                }
            }
        }
        if (!Shown(screen + "/NextInInventoryBtn") || !Click(screen + "/NextInInventoryBtn")) break;
    }
    Click(screen + "/ExitComputerBtn");
    Say("stands up from the computer");
    return Step(2);
}

// A buyer beside one of the player's cars: first the car (its card names the car the sale is for), then the buyer,
// whose offer is taken if it is good enough for how long the car has waited.
bool Autoplay::SellToBuyer(SceneObject& buyerObject) {
    Ref<SceneObject> buyer = buyerObject.SelfRef();
    m_passedBuyers.push_back(buyer);
    OwnedCar* car = nullptr;
    float nearest = 4;
    for (auto& owned : m_owned) {
        SceneObject* object = owned.atOffice ? Find(owned.path) : nullptr;
        if (!object) continue;
        float distance = FlatDistance(object->Position(), buyerObject.Position());
        if (distance < nearest) {
            nearest = distance;
            car = &owned;
        }
    }
    if (!car) return Step(1);
    if (nearest < 0.8f) {
        Say("a buyer stands inside " + CarName(car->path) + ", out of reach");
        return Step(1);
    }
    const std::string path = car->path;
    if (!WalkTo(path + "/Seller", AtCard(path), "the car a buyer looks at")) return Running();
    car = Owned(path);
    if (!car) return Step(1);
    if (car->name.empty()) car->name = After(TextOf(kCardName), "Car Name ");
    const std::string name = car->name;

    // The last steps to the buyer, walked; put there when the car is in the way, if a path names this buyer (two
    // buyers of one look share a name).
    auto talking = [&] { return Shown(kTalkBtn) && buyer && FlatDistance(buyer->Position(), WalkerAt()) < 3; };
    const std::string input = kWalkerInput;
    Do("set " + input + "InputForward 1", true);
    for (float t = 0; t < 4 && !talking() && buyer; t += kFrameSeconds * 8) {
        Vec3 to = buyer->Position() - WalkerAt();
        if (SceneObject* walker = Find(kWalker)) {
            float turn = WrapDegrees(YawOf(to) - walker->Rotation().EulerDegrees().y);
            if (std::abs(turn) > 2) Do("call " + input + "Turn " + Number(std::round(turn * 10) / 10), true);
        }
        Vec3 before = WalkerAt();
        if (!Step(8)) break;
        m_report.walkedMetres += FlatDistance(before, WalkerAt());
    }
    Do("set " + input + "InputForward 0", true);
    if (!Running()) return false;
    if (!talking() && buyer && Find("/" + buyer->Name) == buyer.Get()) Teleport("/" + buyer->Name, talking);
    if (!talking()) {
        Say("  could not reach the buyer at " + name);
        return Step(1);
    }
    if (!React()) return false;
    if (!Click(kTalkBtn) || !Shown(kChat)) return Step(1);
    if (m_engine.Rand().Value() < 0.04f) {
        PressSomething();  // with the buyer's offer up, the sale left to the next buyer
        return Step(1);
    }
    ++m_report.buyersTalkedTo;
    const float offer = FirstNumber(TextOf(kChatHeadline)).value_or(0);
    m_bestOffer = std::max(m_bestOffer, offer);
    const float waited = Now() - car->since;
    const float paid = car->paid > 0 ? car->paid : car->listed * 0.8f;
    const float wanted = paid * (waited < 60 ? 1.08f : waited < 150 ? 1.0f : 0.85f);
    Say("a buyer offers " + Money(offer) + " for " + name + " (paid " + Money(paid) + ", listed at " +
        Money(car->listed) + ")");
    if (offer >= wanted && Shown(kSaleBtn)) {
        const float before = Cash();
        if (Click(kSaleBtn)) {
            // The car sold is the one that leaves the lot: the one whose card was shown last.
            auto gone = std::find_if(m_owned.begin(), m_owned.end(),
                                     [&](const OwnedCar& c) { return c.atOffice && !Shown(c.path); });
            if (gone == m_owned.end()) {
                Say("  the sale went through, but no car left the lot");
                return Step(2);
            }
            if (gone->path != path)
                Say("  sold " + CarName(gone->path) + ", not " + name + ": its card was the last shown");
            m_report.sold.push_back({CarName(gone->path) + " (" + gone->path.substr(gone->path.rfind('/') + 1) + ")",
                                     "to a buyer at the office", offer});
            m_owned.erase(gone);
            Say("  sells it: cash " + Money(before) + " -> " + Money(Cash()));
            return Step(2);
        }
    }
    ++m_report.offersTurnedDown;
    Say("  turns it down (wants " + Money(std::ceil(wanted)) + ")");
    Click(kLeaveChatBtn);
    return Step(2);
}

// One auction a run: the entry fee, then each lot watched, and bid on up to the price the house's bidders stop at
// when the cash covers it comfortably and a parking slot is free.
bool Autoplay::Auction() {
    m_auctionDone = true;
    const std::string hud = kAuctionHud;
    if (!WalkTo(
            "/City/AuctionHouse/AuctionEntrance", [&] { return Shown(hud + "/AuctionStartPanel"); },
            "the auction house's entrance")) {
        m_report.auctionNote = "the entrance could not be reached";
        return Running();
    }
    Say("at the auction house: \"" + TextOf(hud + "/AuctionStartPanel/AuctionDoneOnceTxt") + "\"");
    const float cash = Cash();
    if (!Click(hud + "/AuctionStartPanel/StartAuctionBtn") || !Step(2)) return Running();
    if (Shown(hud + "/NotEnoghCashPanel")) {
        m_report.auctionNote = "the cash (" + Money(cash) + ") did not cover the entry fee";
        Click(hud + "/NotEnoghCashPanel/AuctionContinueBtn");
        return Step(1);
    }
    ++m_report.auctionsEntered;
    Say("enters the auction: cash " + Money(cash) + " -> " + Money(Cash()));
    std::string lot;
    bool wanted = false;
    float myBid = -1;  ///< the price of the player's last bid on the lot on the block; none below 0
    std::string myLot;
    auto finished = [&] {
        const std::string result = TextOf(hud + "/AuctionResult/AuctionResultBox/PurchasedCarUI");
        return Shown(kWalker) && (result.starts_with("Try your Luck") || result.starts_with("Your Bought Car"));
    };
    for (float t = 0; t < 400 && !finished(); t += kFrameSeconds * 6) {
        if (m_engine.Rand().Value() < 0.004f) PressSomething();  // a press on the auction's screen, now and then
        if (Shown(hud + "/NotEnoghCashPanel")) {
            Say("  the lot won cannot be paid: continues");
            Click(hud + "/NotEnoghCashPanel/AuctionContinueBtn");
            myBid = -1;
        }
        if (myBid >= 0 && Shown(hud + "/AuctionResult") &&
            TextOf(hud + "/AuctionResult/AuctionResultBox/PurchasedCarUI") == "You Bought the Car in Auction") {
            std::string error;
            if (SceneObject* won = ResolveObjectPath(m_engine.ActiveScene(), "GameManager.HighlightedCar", error)) {
                m_owned.push_back({won->Path(), myLot, myBid, myBid, false, false, 0});
                ++m_report.auctionLotsWon;
                m_report.bought.push_back({myLot + " (" + won->Name + ")", "at auction", myBid});
                Say("  wins " + myLot + " for " + Money(myBid) + ": cash " + Money(Cash()));
            }
            myBid = -1;
        }
        const std::string start = TextOf(hud + "/AuctionUI/StartingBiddingPrice");
        if (Shown(hud + "/AuctionUI") && !start.empty()) {
            const float base = LastNumber(start).value_or(0);
            const std::string name = TextOf(hud + "/AuctionUI/LotCarName");
            if (name + start != lot) {
                lot = name + start;
                myBid = -1;
                const float top = std::ceil(base * 1.3f);
                wanted = static_cast<int>(m_owned.size()) < ParkingSlots() && top + 600 <= Cash() * 0.8f &&
                         m_engine.Rand().Value() < 0.7f;
                Say("  lot: " + name + " " + TextOf(hud + "/AuctionUI/LotCarModel") + ", starting at " + Money(base) +
                    (wanted ? ": will bid" : ": watches"));
            }
            const std::string bid = TextOf(hud + "/AuctionUI/OfferedBid");
            float price = bid.empty() ? base : LastNumber(bid).value_or(base);
            if (wanted && !bid.starts_with("You offered") && price < base * 1.3f) {
                std::string clicks;
                while (price < base * 1.3f && Running()) {
                    const float need = base * 1.3f - price;
                    const char* button = need > 2500 ? "Bid5000" : need > 600 ? "Bid1000" : "Bid500";
                    if (!Click(hud + "/AuctionUI/" + button)) break;
                    price += need > 2500 ? 5000 : need > 600 ? 1000 : 500;
                    clicks += std::string(clicks.empty() ? "" : " ") + (button + 3);
                }
                const std::string offered = TextOf(hud + "/AuctionUI/OfferedBid");
                myBid = LastNumber(offered).value_or(price);
                myLot = name;
                Say("  bids +" + clicks + ": \"" + offered + "\"");
            }
        }
        if (!Step(6)) return false;
    }
    Say("the auction is over: \"" + TextOf(hud + "/AuctionResult/AuctionResultBox/PurchasedCarUI") + "\"");
    if (Shown(hud + "/AuctionResult/AuctionResultOk")) Click(hud + "/AuctionResult/AuctionResultOk");
    if (m_report.auctionLotsWon == 0) m_report.auctionNote = "no lot was bid on within the cash";
    return Step(2);
}

// A street racer's challenge: taken when the cash is above the stake; the first time also when it is not, as a new
// player would, to hear the answer. The race itself: full throttle down the strip, keeping to the lane.
bool Autoplay::Race() {
    m_raceTried = true;
    std::string racer;
    for (int i = 0; i < 3 && racer.empty(); ++i) {
        std::string path = "/City/RaceCourse/StreetRacers/StreetRacer" + std::to_string(i);
        if (Shown(path)) racer = path;
    }
    if (racer.empty()) {
        m_report.raceNote = "no street racer was about";
        return Step(1);
    }
    if (!WalkTo(
            racer, [&] { return Shown(kRaceChallenge); }, "a street racer")) {
        m_report.raceNote = "the street racer could not be reached";
        return Running();
    }
    const float stake = FirstNumber(TextOf(kRaceChallenge + std::string("/RaceBetTxt"))).value_or(0);
    m_raceStake = stake;
    ++m_raceChallenges;
    const float cash = Cash();
    Say("a street racer bets " + Money(stake) + " against " + Money(cash) + " in cash");
    if (cash <= stake && m_report.racesRefused > 0) {
        ++m_report.racesDeclined;
        m_report.raceNote = "declined: the cash (" + Money(cash) + ") was not above the stake (" + Money(stake) + ")";
        Click(kRaceChallenge + std::string("/DeclineRaceBtn"));
        return Step(2);
    }
    Say("  takes the bet");
    if (!Click(kRaceChallenge + std::string("/AcceptRaceBtn")) || !Step(2)) return Running();
    if (Shown("/HUD/GetACarFirst") ||
        (Shown(kRaceStatus) && TextOf("/HUD/Racestatus/RaceStatusTxt").starts_with("Come Back"))) {
        ++m_report.racesRefused;
        m_report.raceNote = "refused: the cash (" + Money(cash) + ") was not above the stake (" + Money(stake) + ")";
        Say("  refused: \"" + TextOf("/HUD/GetACarFirst/GetACarFirstText") + "\"");
        if (Shown("/HUD/GetACarFirst")) Click("/HUD/GetACarFirst/GetACarFirstOk");
        if (Shown(kRaceStatus)) Click("/HUD/Racestatus/RaceStatusOk");
        return Step(2);
    }
    if (!WaitFor([&] { return TextOf("/HUD/CountDown") == "Go!"; }, 8)) return Running();
    if (!WaitFor([&] { return !DrivenCar().empty(); }, 2)) return Running();
    const std::string car = DrivenCar();
    SceneObject* carObject = Find(car);
    if (!carObject) return Step(1);
    Say("  3, 2, 1, Go! in " + CarName(car));
    const Vec3 lane = carObject->Position();
    const Vec3 along = Vec3{carObject->Forward().x, 0, carObject->Forward().z}.Normalized();
    SetInput(car, "Throttle", 1);
    // Now and then a race is driven badly: off the throttle after a good start, as a nervous driver is.
    const bool nervous = m_engine.Rand().Value() < 0.4f;
    bool eased = false;
    float troubleFor = 0;
    float lastSteer = 0;
    for (float t = 0; t < 60 && !Shown(kRaceStatus); t += kFrameSeconds * kSteerEvery) {
        if (nervous && !eased && t > 2) {
            Say("  eases off the throttle");
            SetInput(car, "Throttle", 0.25f);
            eased = true;
        }
        SceneObject* object = Find(car);
        if (!object) break;
        // A point 40 m ahead on the lane the car started in.
        const Vec3 offset = object->Position() - lane;
        const Vec3 aim = lane + along * (Vec3::Dot(offset, along) + 40);
        const Vec3 heading = Vec3{object->Forward().x, 0, object->Forward().z}.Normalized();
        const Vec3 to = Vec3{aim.x - object->Position().x, 0, aim.z - object->Position().z};
        float angle = std::atan2(heading.z * to.x - heading.x * to.z, heading.x * to.x + heading.z * to.z);
        float steer = std::clamp(angle * 2.0f, -1.0f, 1.0f);
        if (std::abs(steer - lastSteer) > 0.03f) {
            SetInput(car, "Steer", steer);
            lastSteer = steer;
        }
        troubleFor = Shown(kRecoverBtn) ? troubleFor + kFrameSeconds * kSteerEvery : 0;
        if (troubleFor > 1) {
            Say("  the car is in trouble: presses Recover car");
            Click(kRecoverBtn);
            ++m_report.recoveries;
            troubleFor = 0;
        }
        Vec3 before = object->Position();
        if (!Step(kSteerEvery)) return false;
        if (SceneObject* moved = Find(car)) m_report.drivenMetres += FlatDistance(before, moved->Position());
    }
    SetInput(car, "Throttle", 0);
    SetInput(car, "Steer", 0);
    SetInput(car, "Brake", 1);
    if (!WaitFor([&] { return Shown(kRaceStatus); }, 3)) {
        m_report.raceNote = "the car did not reach the finish line";
        Say("  did not reach the finish line");
        return Running();
    }
    ++m_report.racesRun;
    const std::string result = TextOf("/HUD/Racestatus/RaceStatusTxt");
    if (result.starts_with("Congratulations")) ++m_report.racesWon;
    m_report.raceNote = result.starts_with("Congratulations") ? "won " + Money(stake) : "lost " + Money(stake);
    Say("  \"" + result + "\": cash " + Money(Cash()));
    SetInput(car, "Brake", 0);
    if (OwnedCar* owned = Owned(car)) owned->atOffice = false;  // beside the track until the scene loads again
    Click(kLeaveCarBtn);
    return Step(2);
}

int RunAutoplay(Engine& engine, const CommandLine& options, std::ostream& out, std::ostream& /*err*/) {
    engine.LoadSceneNow(DefaultSceneName());
    Autoplay autoplay(engine, out);
    // The wall clock only measures the run for its summary; the game itself runs on its own clock of fixed frames.
    const auto started = std::chrono::steady_clock::now();
    const int code = autoplay.Play(options.AutoplayMinutes.value_or(1) * 60);
    autoplay.Report().wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    engine.Prefs().Save();
    autoplay.Report().Print(out);
    out.flush();
    return code;
}

}  // namespace carlot
