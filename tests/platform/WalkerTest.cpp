#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/Walker.h"
#include "tests/platform/ContactJournal.h"
#include "tests/platform/RuntimeFixture.h"
#include "tools/TestCityScene.h"

namespace carlot {
namespace {

using testing::QuietOptions;

using testing::ContactJournal;

// Builds a box from its centre and full size, so its top lies at center.y + size.y / 2: a centre
// at 0.1 with a height of 0.2 ends at 0.2. It gets a Collider but no RigidBody.
SceneObject& Wall(Scene& s, const char* name, Vec3 center, Vec3 size) {
    auto& wall = s.Create(name);
    wall.SetPosition(center);
    wall.Add<Collider>().Size = size;
    return wall;
}

class Walking : public ::testing::Test {
protected:
    Walking() : engine(QuietOptions()) {
        engine.RegisterScene("TestCity", [](Scene& s) {
            BuildTestCity(s);
            // On the open ground south-west of the block: a wall, a kerb and a block too high to step on.
            Wall(s, "Wall", {-300, 2, -290}, {20, 4, 1});
            Wall(s, "Kerb", {-280, 0.1f, -300}, {10, 0.2f, 10});
            Wall(s, "Crate", {-320, 0.5f, -300}, {10, 1, 10});
        });
        engine.LoadSceneNow("TestCity");
        walker = engine.ActiveScene().Find("Walker");
        walking = walker->Get<Walker>();
    }
    // Standing on the open ground at (-300, -300), facing north (+z), at rest.
    void ToOpenGround() {
        // The walker is off while it is moved, and the half second afterwards gives it time to
        // find the ground before a test reads Grounded().
        walker->SetActive(false);
        walker->SetPose({-300, 0, -300}, Quat{});
        walker->SetActive(true);
        engine.Advance(0.5f);
    }

    Engine engine;
    // Both pointers lead into the loaded scene, so they must not be used after another scene load.
    SceneObject* walker = nullptr;
    Walker* walking = nullptr;
};

TEST_F(Walking, WalksAndRunsAtItsSpeedsOnTheGround) {
    ToOpenGround();
    ASSERT_TRUE(walking->Grounded());
    const struct {
        const char* name;
        bool run;
        float metres;
    } cases[] = {{"walking", false, 4}, {"running", true, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the start for each case: running ends near x = -307, still 8 m short of the
        // crate's face at -315.
        walker->SetPosition({-300, 0, -300});
        Vec3 start = walker->Position();
        walking->SetInput(0, -1, c.run);  // to the left: west, away from everything
        engine.Advance(1);
        walking->SetInput(0, 0, false);
        Vec3 moved = walker->Position() - start;
        EXPECT_NEAR(moved.x, -c.metres, 0.15f);
        EXPECT_NEAR(moved.z, 0, 0.01f);
        EXPECT_NEAR(walker->Position().y, 0, 0.03f) << "on the ground, not sinking or floating";
        EXPECT_TRUE(walking->Grounded());
    }
    Vec3 still = walker->Position();
    engine.Advance(1);
    EXPECT_EQ(walker->Position(), still) << "without input it stands still";
}

TEST_F(Walking, FallsWhenPutInTheAirAndLandsOnTheGround) {
    walker->SetActive(false);
    walker->SetPose({-300, 5, -300}, Quat{});
    walker->SetActive(true);
    // Early in the fall: at 9.81 m per second squared, 0.2 s is a drop of about 0.2 m. The whole 5
    // m take about 1 s, well inside the 1.7 s given in all.
    engine.Advance(0.2f);
    EXPECT_FALSE(walking->Grounded());
    EXPECT_LT(walker->Position().y, 5);
    engine.Advance(1.5f);
    EXPECT_TRUE(walking->Grounded());
    EXPECT_NEAR(walker->Position().y, 0, 0.03f);
}

TEST_F(Walking, AWallStopsItAndItSlidesAlongIt) {
    ToOpenGround();
    walking->SetInput(1, 0, false);  // north, into the wall 10 m ahead (its face at z = -290.5)
    // At 4 m/s the 9.15 m to the point of contact take about 2.3 s, so the rest of the time is
    // spent pressing against the wall.
    engine.Advance(4);
    EXPECT_NEAR(walker->Position().z, -290.5f - 0.35f, 0.05f) << "its capsule rests against the face";
    walking->SetInput(1, 1, false);  // into the wall and to the right at once: it slides along
    float x = walker->Position().x;
    // The wall runs on to x = -290, so one second of walking from x = -300 cannot reach its end.
    engine.Advance(1);
    EXPECT_GT(walker->Position().x - x, 2);
    EXPECT_LT(walker->Position().z, -290.5f - 0.3f);
}

TEST_F(Walking, ItsEyesKeepTheirDistanceFromAWallItStandsAt) {
    ToOpenGround();
    SceneObject& head = *walking->Head.Get();
    const Vec3 rest = head.LocalPosition();
    const float face = -290.5f;
    walking->SetInput(1, 0, false);
    engine.Advance(4);
    walking->SetInput(0, 0, false);
    // Up against the wall, looking at it, along it and half-way between: the eyes are never nearer than allowed.
    for (float yaw : {0.0f, 45.0f, 45.0f, -135.0f}) {
        SCOPED_TRACE(yaw);
        walking->Turn(yaw);
        engine.Advance(0.1f);
        EXPECT_LE(head.Position().z, face - walking->EyeClearance + 0.01f);
        EXPECT_LT(Vec3::Distance(head.Position(), walker->Position() + Vec3{0, rest.y, 0}), 0.36f)
            << "the eyes stay inside the body";
    }
    walking->SetInput(-1, 0, false);
    engine.Advance(1);
    EXPECT_EQ(head.LocalPosition(), rest) << "away from the wall the eyes are back where they rest";
}

TEST_F(Walking, StepsUpAKerbButNotOntoACrate) {
    ToOpenGround();
    walking->SetInput(0, 1, false);  // east, onto the 0.2 m kerb from x = -285
    // 5 s at 4 m/s lead to about x = -280, the middle of the kerb, whose far edge is at -275.
    engine.Advance(5);
    EXPECT_GT(walker->Position().x, -284);
    EXPECT_NEAR(walker->Position().y, 0.2f, 0.03f);
    ToOpenGround();
    walking->SetInput(0, -1, false);  // west, into the 1 m crate from x = -315
    engine.Advance(5);
    EXPECT_NEAR(walker->Position().x, -315 + 0.35f, 0.05f);
    EXPECT_NEAR(walker->Position().y, 0, 0.03f);
}

TEST_F(Walking, EnteringTheZoneBeginsPersistsEveryStepAndLeavingEnds) {
    auto& journal = engine.ActiveScene().Find("Zone")->Add<ContactJournal>();
    walking->SetInput(1, 0, true);  // east, from x = 60 across the 10 m zone and out
    engine.Advance(4);
    ASSERT_GE(journal.Heard.size(), 3u);
    std::vector<std::string> kinds;
    long previous = -1;
    // A line holds a kind and a name, then '@' and the physics step. The steps must follow one
    // another without a gap or a double; -1 means that no step has been read yet, so the first
    // line has nothing to be compared with.
    for (const auto& line : journal.Heard) {
        auto at = line.rfind('@');
        long step = std::stol(line.substr(at + 1));
        if (previous >= 0) {
            EXPECT_EQ(step, previous + 1) << line;
        }
        previous = step;
        std::string kind = line.substr(0, at);
        // A run of equal kinds shrinks to one entry, so the many persist lines count once and the
        // order alone is compared.
        if (kinds.empty() || kinds.back() != kind) kinds.push_back(kind);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"begin Walker", "persist Walker", "end Walker"}));
    EXPECT_GT(walker->Position().x, 75);
}

TEST_F(Walking, SwitchedOffItLeavesTheZoneAndStandsSwitchedOnItIsBackInIt) {
    auto& journal = engine.ActiveScene().Find("Zone")->Add<ContactJournal>();
    // x = 70 lies inside the zone. The short advance lets the contact begin before the walker is
    // switched off.
    walker->SetPosition({70, 0, 0});
    engine.Advance(0.1f);
    Vec3 standing = walker->Position();
    walker->SetActive(false);
    walking->SetInput(1, 0, false);
    engine.Advance(0.5f);
    EXPECT_TRUE(journal.Heard.back().starts_with("end Walker"));
    EXPECT_EQ(walker->Position(), standing) << "switched off it does not walk";
    walker->SetActive(true);
    // A single short frame, because further steps would add persist lines and the last entry would
    // no longer be the begin.
    engine.Frame(1 / 60.f);
    EXPECT_TRUE(journal.Heard.back().starts_with("begin Walker"));
}

TEST_F(Walking, LookTurnsTheBodyAndTipsTheHeadWithinItsLimits) {
    Vec3 facing = walker->Forward();  // east
    // From east, (1, 0, 0), a quarter turn to the right gives (0, 0, -1). The yaw goes to the body
    // and the pitch to the head, where a positive pitch looks up.
    walking->Look(90, 30);
    Vec3 now = walker->Forward();
    EXPECT_NEAR(now.x, -facing.z, 1e-4f) << "90 degrees to the right of east is south";
    EXPECT_NEAR(now.z, -facing.x, 1e-4f);
    EXPECT_NEAR(walker->Up().y, 1, 1e-5f) << "the body stays upright";
    EXPECT_EQ(walking->Pitch(), 30);
    SceneObject* head = walking->Head.Get();
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(head->Forward().y, std::sin(30 * 3.14159265f / 180), 1e-4f) << "looking up";
    // Far beyond the limit in both directions, so the pitch has to stop exactly on it.
    walking->Tilt(100);
    EXPECT_EQ(walking->Pitch(), walking->MaxPitch);
    walking->Tilt(-300);
    EXPECT_EQ(walking->Pitch(), walking->MinPitch);
}

// Uses a scene of its own instead of the fixture: the ground's top is at y = 0 (-0.5 plus half of
// 1) and the walker is created with nothing but its Walker. The capsule and the kinematic body
// must be there once the scene is loaded, and the walk of 1 s shows that they carry it.
TEST(WalkerParts, AWalkerWithoutACapsuleOrBodyGetsBoth) {
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [](Scene& s) {
        Wall(s, "Ground", {0, -0.5f, 0}, {50, 1, 50});
        s.Create("Walker").Add<Walker>();
    });
    engine.LoadSceneNow("S");
    auto* walker = engine.ActiveScene().Find("Walker");
    auto* capsule = walker->Get<Collider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->Shape, Collider::Kind::Capsule);
    EXPECT_NEAR(capsule->Height, 1.8f, 1e-6f);
    ASSERT_NE(walker->Get<RigidBody>(), nullptr);
    EXPECT_TRUE(walker->Get<RigidBody>()->IsKinematic);
    walker->Get<Walker>()->SetInput(1, 0, false);
    engine.Advance(1);
    EXPECT_NEAR(walker->Position().z, 4, 0.15f);
    EXPECT_NEAR(walker->Position().y, 0, 0.03f);
}

}  // namespace
}  // namespace carlot
