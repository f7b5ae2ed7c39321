#include "tools/autoplay/AutoplayRace.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/autoplay/AutoplayDrive.h"
#include "tools/autoplay/AutoplayRecovery.h"
#include "tools/autoplay/AutoplayText.h"

namespace carlot {

bool AutoplayRace::Race() {
    AutoplayPlayer& p = m_player;
    Tried = true;
    std::string racer;
    for (int i = 0; i < 3 && racer.empty(); ++i) {
        std::string path = "/City/RaceCourse/StreetRacers/StreetRacer" + std::to_string(i);
        if (p.Shown(path)) racer = path;
    }
    if (racer.empty()) {
        p.report.raceNote = "no street racer was about";
        return p.Step(1);
    }
    const std::string challenge = p.Hud("Challenge");
    if (!m_walk.WalkTo(
            racer, [&] { return p.Shown(challenge); }, "a street racer")) {
        p.report.raceNote = "the street racer could not be reached";
        return p.Running();
    }
    const float stake = FirstNumber(p.TextOf(p.Hud("RaceBetTxt"))).value_or(0);
    Stake = stake;
    ++Challenges;
    const float cash = p.Cash();
    p.Say("a street racer bets " + Money(stake) + " against " + Money(cash) + " in cash");
    if (cash <= stake && p.report.racesRefused > 0) {
        ++p.report.racesDeclined;
        p.report.raceNote = "declined: the cash (" + Money(cash) + ") was not above the stake (" + Money(stake) + ")";
        p.Click(p.Hud("DeclineRaceBtn"));
        return p.Step(2);
    }
    p.Say("  takes the bet");
    const std::string status = p.Hud("Racestatus");
    const std::string statusText = p.Hud("RaceStatusTxt");
    const std::string getACar = p.Hud("GetACarFirst");
    if (!p.Click(p.Hud("AcceptRaceBtn")) || !p.Step(2)) return p.Running();
    if (p.Shown(getACar) || (p.Shown(status) && p.TextOf(statusText).starts_with("Come Back"))) {
        ++p.report.racesRefused;
        p.report.raceNote = "refused: the cash (" + Money(cash) + ") was not above the stake (" + Money(stake) + ")";
        p.Say("  refused: \"" + p.TextOf(p.Hud("GetACarFirstText")) + "\"");
        if (p.Shown(getACar)) p.Click(p.Hud("GetACarFirstOk"));
        if (p.Shown(status)) p.Click(p.Hud("RaceStatusOk"));
        return p.Step(2);
    }
    if (!p.WaitFor([&] { return p.TextOf(p.Hud("CountDown")) == "Go!"; }, 8)) return p.Running();
    if (!p.WaitFor([&] { return !p.DrivenCar().empty(); }, 2)) return p.Running();
    const std::string car = p.DrivenCar();
    SceneObject* carObject = p.Find(car);
    if (!carObject) return p.Step(1);
    p.Say("  3, 2, 1, Go! in " + p.CarName(car));
    const Vec3 lane = carObject->Position();
    const Vec3 along = Vec3{carObject->Forward().x, 0, carObject->Forward().z}.Normalized();
    p.SetInput(car, "Throttle", 1);
    // Now and then a race is driven badly: off the throttle after a good start, as a nervous driver is.
    const bool nervous = p.engine.Rand().Value() < 0.4f;
    bool eased = false;
    AutoplayRecovery recovery(p, 1, "in trouble");
    float lastSteer = 0;
    constexpr float kLook = AutoplayPlayer::kFrameSeconds * AutoplayDrive::kSteerEvery;
    for (float t = 0; t < 60 && !p.Shown(status); t += kLook) {
        if (nervous && !eased && t > 2) {
            p.Say("  eases off the throttle");
            p.SetInput(car, "Throttle", 0.25f);
            eased = true;
        }
        SceneObject* object = p.Find(car);
        if (!object) break;
        // A point 40 m ahead on the lane the car started in.
        const Vec3 offset = object->Position() - lane;
        const Vec3 aim = lane + along * (Vec3::Dot(offset, along) + 40);
        const Vec3 heading = Vec3{object->Forward().x, 0, object->Forward().z}.Normalized();
        const Vec3 to = Vec3{aim.x - object->Position().x, 0, aim.z - object->Position().z};
        float angle = std::atan2(heading.z * to.x - heading.x * to.z, heading.x * to.x + heading.z * to.z);
        float steer = std::clamp(angle * 2.0f, -1.0f, 1.0f);
        if (std::abs(steer - lastSteer) > 0.03f) {
            p.SetInput(car, "Steer", steer);
            lastSteer = steer;
        }
        recovery.Watch(kLook);
        Vec3 before = object->Position();
        if (!p.Step(AutoplayDrive::kSteerEvery)) return false;
        if (SceneObject* moved = p.Find(car)) p.report.drivenMetres += FlatDistance(before, moved->Position());
    }
    p.SetInput(car, "Throttle", 0);
    p.SetInput(car, "Steer", 0);
    p.SetInput(car, "Brake", 1);
    if (!p.WaitFor([&] { return p.Shown(status); }, 3)) {
        p.report.raceNote = "the car did not reach the finish line";
        p.Say("  did not reach the finish line");
        return p.Running();
    }
    ++p.report.racesRun;
    const std::string result = p.TextOf(statusText);
    if (result.starts_with("Congratulations")) ++p.report.racesWon;
    p.report.raceNote = result.starts_with("Congratulations") ? "won " + Money(stake) : "lost " + Money(stake);
    p.Say("  \"" + result + "\": cash " + Money(p.Cash()));
    p.SetInput(car, "Brake", 0);
    if (AutoplayPlayer::OwnedCar* owned = p.Owned(car)) owned->atOffice = false;  // beside the track until reloaded
    p.Click(p.Hud("ShiftToFpsBtnInVehicle"));
    return p.Step(2);
}

}  // namespace carlot
