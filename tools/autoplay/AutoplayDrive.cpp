#include "tools/autoplay/AutoplayDrive.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/minimap/RoadGraph.h"
#include "platform/vehicles/CarController.h"
#include "tools/autoplay/AutoplayRecovery.h"
#include "tools/autoplay/AutoplayText.h"

namespace carlot {

namespace {
constexpr float kFrameSeconds = AutoplayPlayer::kFrameSeconds;
constexpr const char* kArrivalZone = "/City/Office/CarArrival";
}  // namespace

bool AutoplayDrive::DriveAlong(const std::string& car, std::string_view target, const AutoplayPlayer::Check& arrived,
                               std::string_view what) {
    AutoplayPlayer& p = m_player;
    SceneObject* object = p.Find(car);
    SceneObject* zone = p.Find(target);
    RoadGraph* roads = p.engine.ActiveScene().FindComponent<RoadGraph>();
    if (!object || !zone) return false;
    const Vec3 goal = zone->Position();
    // The junk yard is fenced, with its gate where the bus stops: a car in the yard drives out by the gate before it
    // takes the roads, as the minimap's route (from the road nearest the car) would have it go through the fence.
    SceneObject* gate = p.Find("/City/Locations/JunkYard/Arrival");
    auto plan = [&](Vec3 from) {
        std::vector<Vec3> points;
        if (gate && p.LocationOf(from) == "JunkYard" && from.z < gate->Position().z - 4) {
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
    p.Say("drives " + p.CarName(car) + " to " + std::string(what) + ": " +
          Metres(m_driver.RemainingMetres(object->Position())) + " by the roads");
    const float limit = std::max(60.0f, m_driver.RemainingMetres(object->Position()) / 5 + 30);
    AutoplayDriver::Controls sent{-9, -9, -9};
    Vec3 last = object->Position();
    AutoplayRecovery recovery(p, 0.5f, "stuck");
    float best = m_driver.RemainingMetres(last);
    float sinceProgress = 0;
    bool pressOn = false;  ///< no way round it: on against it until the game offers to recover the car
    bool running = true;
    for (float t = 0; t < limit && !arrived(); t += kFrameSeconds * kSteerEvery) {
        object = p.Find(car);
        auto* controller = object ? object->Get<CarController>() : nullptr;
        if (!controller) break;
        p.report.drivenMetres += FlatDistance(object->Position(), last);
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
            p.Say(std::string("  no way through here ") + at + ": pushes on until the car can be recovered");
            pressOn = true;
        }
        if (recovery.Watch(kFrameSeconds * kSteerEvery)) {
            sinceProgress = 0;
            pressOn = false;
            if (SceneObject* moved = p.Find(car)) {
                last = moved->Position();
                plan(last);
                best = m_driver.RemainingMetres(last);
            }
        }
        if (p.engine.Rand().Value() < 0.0001f) {
            m_habits.PressSomething();  // a press on the driving HUD, now and then; out of the car, the drive is over
            if (p.DrivenCar() != car) break;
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
                p.SetInput(car, field, value);
                was = value;
            }
        };
        send("Throttle", controls.throttle, sent.throttle);
        send("Brake", controls.brake, sent.brake);
        send("Steer", controls.steer, sent.steer);
        if (!p.Step(kSteerEvery)) {
            running = false;
            break;
        }
    }
    p.SetInput(car, "Throttle", 0);
    p.SetInput(car, "Steer", 0);
    p.SetInput(car, "Brake", 1);
    return running && arrived();
}

bool AutoplayDrive::DriveToOffice(const std::string& car) {
    AutoplayPlayer& p = m_player;
    if (p.engine.Rand().Value() < 0.6f && !ServiceOnTheWay(car)) return false;
    auto arrived = [&] { return p.Shown(p.Hud("SavePanel")); };
    if (!DriveAlong(car, kArrivalZone, arrived, "the office") && p.Running() && p.Find(car)) {
        p.Say("  could not drive it there in good time: puts it in the office's arrival zone");
        ++p.report.carsPutInArrivalZone;
        p.Do("place " + car + " " + kArrivalZone);
        p.WaitFor(arrived, 3);
    }
    if (!arrived()) return false;
    p.Say("reaches the office with " + Money(p.Cash()) + ": the car is parked while the scene loads again");
    if (!p.WaitForReload(8)) return false;
    p.ArrivedAt("Office");
    return true;
}

bool AutoplayDrive::ServiceOnTheWay(const std::string& car) {
    AutoplayPlayer& p = m_player;
    SceneObject* object = p.Find(car);
    if (!object) return p.Running();
    auto shows = [&](std::size_t child) { return object->Child(child) && object->Child(child)->ActiveSelf(); };
    std::vector<std::string> choices{"paint"};
    if (shows(1) && p.Cash() >= 1500) choices.push_back("wash");
    if (shows(2) && p.Cash() >= 1500) choices.push_back("repair");
    const std::string service = choices[p.engine.Rand().Range(0, static_cast<int>(choices.size()))];
    auto driving = [&] {
        return p.Shown(p.Hud("VehicleCanvasObj")) && !p.Shown(p.Hud("CarWashUI")) && !p.Shown(p.Hud("CarRepairUI"));
    };
    const float before = p.Cash();
    if (service == "paint") {
        if (!DriveAlong(
                car, "/City/Services/PaintPlatform", [&] { return p.Shown(p.Hud("PaintBtn")); }, "the paint platform"))
            return p.Running();
        static constexpr const char* kColours[] = {"Green", "Red", "Yellow", "Blue", "Black", "Gray"};
        const std::string colour = kColours[p.engine.Rand().Range(0, 6)];
        if (!p.React() || !p.Click(p.Hud("PaintBtn"))) return p.Running();
        p.Click(p.Hud("Paint" + colour));
        p.Click(p.Hud("PaintClose"));
        p.Say("  paints it " + colour + " (free)");
        ++p.report.services;
        return p.React();
    }
    if (service == "wash") {
        if (!DriveAlong(
                car, "/City/Services/CarWash/CarWashEntrance", [&] { return p.Shown(p.Hud("CarWashBtn")); },
                "the car wash"))
            return p.Running();
        if (!p.React() || !p.Click(p.Hud("CarWashBtn"))) return p.Running();
        const bool movie = p.engine.Rand().Value() < 0.5f;
        if (movie) {
            p.Click(p.Hud("WashMovieBtn"));
        } else {
            p.Click(p.Hud("WashSprayBtn"));
            p.Click(p.Hud("WashBrushBtn"));
        }
        if (!p.WaitFor(driving, 15)) return p.Running();
        p.Say(std::string("  washed it (") + (movie ? "full wash" : "spray and brushes") + "): cash " + Money(before) +
              " -> " + Money(p.Cash()));
    } else {
        if (!DriveAlong(
                car, "/City/Services/RepairBay/RepairBayEntrance", [&] { return p.Shown(p.Hud("RepairCarBtn")); },
                "the repair bay"))
            return p.Running();
        if (!p.React() || !p.Click(p.Hud("RepairCarBtn"))) return p.Running();
        p.Click(p.Hud("LiftBtn"));
        if (!p.Wait(2)) return false;
        p.Click(p.Hud("RepairNowBtn"));
        if (!p.WaitFor(driving, 10)) return p.Running();
        p.Say("  repaired it: cash " + Money(before) + " -> " + Money(p.Cash()));
    }
    ++p.report.services;
    if (p.Shown(p.Hud("SaleAtHighPrice"))) {
        p.Say("  \"" + p.TextOf(p.Hud("NoticeText")) + "\"");
        p.Click(p.Hud("NoticeOk"));
    }
    return p.React();
}

}  // namespace carlot
