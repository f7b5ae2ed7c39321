#include "tools/autoplay/AutoplayWalk.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "economy/CarEntity.h"
#include "tools/autoplay/AutoplayText.h"

namespace carlot {

namespace {
constexpr float kFrameSeconds = AutoplayPlayer::kFrameSeconds;
constexpr const char* kWalker = AutoplayPlayer::kWalker;
}  // namespace

bool AutoplayWalk::WalkTo(std::string_view target, const AutoplayPlayer::Check& arrived, std::string_view what,
                          bool detoured) {
    AutoplayPlayer& p = m_player;
    if (arrived && arrived()) return true;
    SceneObject* goal = p.Find(target);
    SceneObject* walker = p.Find(kWalker);
    if (!goal || !walker || !walker->ActiveInHierarchy()) return false;
    const float distance = FlatDistance(goal->Position(), walker->Position());
    if (distance > kWalkAtMost) {
        p.Say("goes to " + std::string(what) + ", " + Metres(distance) + " away: put there");
        return Teleport(target, arrived);
    }
    const std::string input = kWalkerInput;
    p.Do("set " + input + "Running true", true);
    p.Do("set " + input + "InputForward 1", true);
    const int limit = static_cast<int>((distance / kRunSpeed * 1.6f + 3) / kFrameSeconds);
    Vec3 last = walker->Position();
    float stalledFor = 0;
    bool doorOpened = false;
    bool there = false;
    bool running = true;
    for (int frame = 0; frame < limit; ++frame) {
        goal = p.Find(target);
        walker = p.Find(kWalker);
        if (!goal || !walker || !walker->ActiveInHierarchy()) break;
        const Vec3 to = goal->Position() - walker->Position();
        if (std::hypot(to.x, to.z) < 0.6f) {
            there = true;
            break;
        }
        if (frame % 8 == 0) {
            const float moved = FlatDistance(walker->Position(), last);
            p.report.walkedMetres += moved;
            last = walker->Position();
            TurnTowards(to);
            stalledFor = moved < 0.15f && frame > 16 ? stalledFor + 8 * kFrameSeconds : 0;
            if (stalledFor > 0.6f) {
                const std::string door = p.Hud("DoorBtn");
                if (doorOpened || !p.Shown(door)) break;
                p.Say("opens the office door");
                p.Click(door);
                doorOpened = true;
                stalledFor = 0;
            }
        }
        if (!p.Step()) {
            running = false;
            break;
        }
        if (arrived && arrived()) break;
    }
    if (SceneObject* at = p.Find(kWalker)) p.report.walkedMetres += FlatDistance(at->Position(), last);
    p.Do("set " + input + "InputForward 0", true);
    p.Do("set " + input + "Running false", true);
    if (!running) return false;
    if (!arrived) {
        if (there) return true;
    } else if (arrived() || (there && p.WaitFor(arrived, 0.25f))) {
        return true;
    }
    if (!p.Running()) return false;
    // Stopped by a car between the walker and where it goes (the one it goes to the far side of, or one it stands
    // beside): round that car's nearer end, then on.
    if (!detoured) {
        SceneObject* spot = p.Find(target);
        SceneObject* blocker = nullptr;
        if (spot && spot->Parent() && spot->Parent()->Get<CarEntity>() &&
            FlatDistance(spot->Position(), p.WalkerAt()) < 8)
            blocker = spot->Parent();
        for (SceneObject* car : p.engine.ActiveScene().FindAllByTag("Cars"))
            if (!blocker && car->ActiveInHierarchy() && FlatDistance(car->Position(), p.WalkerAt()) < 3.5f)
                blocker = car;
        if (spot && blocker) {
            const Vec3 along = Vec3{blocker->Forward().x, 0, blocker->Forward().z}.Normalized();
            const Vec3 across{along.z, 0, -along.x};
            const Vec3 walkerFrom = p.WalkerAt() - blocker->Position();
            const Vec3 goalFrom = spot->Position() - blocker->Position();
            const float walkerSide = Vec3::Dot(walkerFrom, across);
            const float goalSide = Vec3::Dot(goalFrom, across);
            auto side = [](float lateral) { return std::clamp(lateral, -3.0f, 3.0f) + (lateral >= 0 ? 0.3f : -0.3f); };
            if (walkerSide * goalSide < 0) {
                const Vec3 end =
                    blocker->Position() + along * (Vec3::Dot(walkerFrom + goalFrom, along) >= 0 ? 4.0f : -4.0f);
                if (WalkStraight(end + across * side(walkerSide)) && WalkStraight(end + across * side(goalSide)))
                    return WalkTo(target, arrived, what, true);
                if (!p.Running()) return false;
            }
        }
    }
    p.Say("  the walk to " + std::string(what) + " stalled: put there");
    return Teleport(target, arrived);
}

bool AutoplayWalk::WalkStraight(Vec3 point) {
    AutoplayPlayer& p = m_player;
    const std::string input = kWalkerInput;
    p.Do("set " + input + "Running false", true);
    p.Do("set " + input + "InputForward 1", true);
    bool there = false;
    Vec3 last = p.WalkerAt();
    for (int frame = 0; frame < 240 && p.Running(); ++frame) {
        const Vec3 to = point - p.WalkerAt();
        if (std::hypot(to.x, to.z) < 0.5f) {
            there = true;
            break;
        }
        if (frame % 8 == 0) {
            if (!p.Find(kWalker)) break;
            TurnTowards(to);
        }
        if (!p.Step()) break;
    }
    p.report.walkedMetres += FlatDistance(last, p.WalkerAt());
    p.Do("set " + input + "InputForward 0", true);
    return there;
}

bool AutoplayWalk::Teleport(std::string_view target, const AutoplayPlayer::Check& arrived) {
    AutoplayPlayer& p = m_player;
    SceneObject* goal = p.Find(target);
    if (!goal) return false;
    const float distance = FlatDistance(goal->Position(), p.WalkerAt());
    if (!p.Do("place " + std::string(kWalker) + " " + std::string(target))) return false;
    p.report.teleportedMetres += distance;
    ++p.report.teleports;
    if (!arrived) return p.Step(2);
    return p.WaitFor(arrived, 1.0f);
}

bool AutoplayWalk::LeaveOffice() {
    SceneObject* back = m_player.Find("/City/Buildings/OfficeBackWall");
    SceneObject* front = m_player.Find("/City/Buildings/OfficeFrontWallWest");
    Vec3 at = m_player.WalkerAt();
    if (!back || !front || at.z < front->Position().z || at.z > back->Position().z ||
        std::abs(at.x - back->Position().x) > 25)
        return true;
    return WalkTo("/City/Office/DoorZone1", nullptr, "the office door") &&
           WalkTo("/City/Office/DoorZone0", nullptr, "the office door") &&
           WalkTo("/City/Locations/Office/Arrival", nullptr, "the office's forecourt");
}

void AutoplayWalk::TurnTowards(Vec3 to) {
    SceneObject* walker = m_player.Find(kWalker);
    if (!walker) return;
    const float turn = WrapDegrees(YawOf(to) - walker->Rotation().EulerDegrees().y);
    if (std::abs(turn) > 2)
        m_player.Do("call " + std::string(kWalkerInput) + "Turn " + Number(std::round(turn * 10) / 10), true);
}

}  // namespace carlot
