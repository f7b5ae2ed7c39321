#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "tests/platform/ContactJournal.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::ContactJournal;
using testing::QuietOptions;
using Lines = std::vector<std::string>;

// A car parked as the city parks them: a kinematic body with a solid shell, and on a child the trigger volume the
// walker touches to look at it.
SceneObject& ParkedCar(Scene& s, const std::string& name, Vec3 at) {
    auto& car = s.Create(name);
    car.SetPosition(at);
    car.Add<RigidBody>().IsKinematic = true;
    car.Add<Collider>().Size = {1.8f, 0.8f, 4.2f};
    car.Add<ContactJournal>();
    auto& reach = s.Create("Reach", &car);
    auto& volume = reach.Add<Collider>();
    // With the car at y = 0.6 the volume's centre is at 1.2 and its underside at 0.2. Sideways it
    // reaches 2 m from the car's middle, the shell only 0.9 m.
    volume.Size = {4, 2, 6.5f};
    volume.Center = {0, 0.6f, 0};  // clear of the ground
    volume.IsTrigger = true;
    reach.Add<ContactJournal>();
    return car;
}

// The player on foot as the physics world sees it: a kinematic capsule that game code moves.
SceneObject& Walker(Scene& s, Vec3 at) {
    auto& walker = s.Create("Walker");
    walker.SetPosition(at);
    auto& capsule = walker.Add<Collider>();
    capsule.Shape = Collider::Kind::Capsule;
    capsule.Radius = 0.35f;
    // The height includes the round ends, so with its centre at 0.9 the capsule stands on the
    // ground at y = 0.
    capsule.Height = 1.8f;
    walker.Add<RigidBody>().IsKinematic = true;
    walker.Add<ContactJournal>();
    return walker;
}

class ParkedCity : public ::testing::Test {
protected:
    ParkedCity() : engine(QuietOptions()) {
        engine.RegisterScene("S", [](Scene& s) {
            auto& ground = s.Create("Ground");
            ground.SetPosition({0, -0.5f, 0});
            ground.Add<Collider>().Size = {200, 1, 200};
            ParkedCar(s, "Car", {0, 0.6f, 0});
            ParkedCar(s, "OtherCar", {12, 0.6f, 0});
            Walker(s, {-10, 0.9f, 0});
        });
        engine.LoadSceneNow("S");
        engine.Advance(3);  // long enough for everything standing still to fall asleep
        car = engine.ActiveScene().Find("Car");
        reach = car->FindChild("Reach");
        walker = engine.ActiveScene().Find("Walker");
    }
    Lines StoryOf(SceneObject& o) { return o.Get<ContactJournal>()->Story(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1 / 60.f);
    }
    // Walks the walker in steps of 10 cm a frame.
    void WalkTo(Vec3 to) {
        for (;;) {
            Vec3 delta = to - walker->Position();
            if (delta.Length() < 0.1f) {
                walker->SetPosition(to);
                engine.Frame(1 / 60.f);
                return;
            }
            walker->SetPosition(walker->Position() + delta.Normalized() * 0.1f);
            engine.Frame(1 / 60.f);
        }
    }

    Engine engine;
    SceneObject* car = nullptr;
    SceneObject* reach = nullptr;
    SceneObject* walker = nullptr;
};

TEST_F(ParkedCity, AParkedCarsVolumeHearsAWalkerComeStayAndGo) {
    // The capsule's edge reaches x = -1.45: inside the volume, which starts at -2, but short of
    // the shell at -0.9.
    WalkTo({-1.8f, 0.9f, 0});
    ASSERT_FALSE(StoryOf(*reach).empty());
    EXPECT_EQ(StoryOf(*reach).front(), "begin Walker");
    Frames(300);  // standing still inside for five seconds: both sides fall asleep
    WalkTo({-10, 0.9f, 0});
    Lines story = StoryOf(*reach);
    ASSERT_EQ(story.size(), 3u) << ::testing::PrintToString(story);
    EXPECT_EQ(story[0], "begin Walker");
    // Cuts out the " xN" part. The count depends on the walk and is not fixed here, but the
    // walker's side must show the same one.
    std::string run = story[1].substr(std::string("persist Walker").size());
    EXPECT_EQ(story[1], "persist Walker" + run) << "heard at every step, asleep or not";
    EXPECT_EQ(story[2], "end Walker");
    EXPECT_EQ(StoryOf(*car), story) << "the car carrying the volume hears it too";
    EXPECT_EQ(StoryOf(*walker), (Lines{"begin Reach", "persist Reach" + run, "end Reach"}));
}

TEST_F(ParkedCity, AParkedCarsVolumeHearsABodyThatRollsIntoIt) {
    auto& ball = engine.ActiveScene().Create("Ball");
    // At 4 m/s for 1.5 s the ball gets to about x = -2, the edge of the volume, with half of it
    // inside. Without gravity it stays at its height.
    ball.SetPosition({-8, 1, 0});
    ball.Add<Collider>().Shape = Collider::Kind::Sphere;
    auto& body = ball.Add<RigidBody>();
    body.UseGravity = false;
    body.SetVelocity({4, 0, 0});
    Frames(90);  // 6 m: into the volume
    Lines story = StoryOf(*reach);
    ASSERT_FALSE(story.empty());
    EXPECT_EQ(story.front(), "begin Ball");
}

TEST_F(ParkedCity, AVolumeMadeBesideASleepingCarHearsIt) {
    // A buyer appearing beside a parked car: a trigger copied in next to the car's volume.
    auto& buyer = engine.ActiveScene().Create("Buyer");
    buyer.SetPosition({2.5f, 0.9f, 0});
    auto& volume = buyer.Add<Collider>();
    volume.Shape = Collider::Kind::Capsule;
    volume.IsTrigger = true;
    buyer.Add<ContactJournal>();
    // The buyer has no body and both colliders are triggers; the pair counts because the volume
    // rides on the car's body. The first frame begins the contact, the second persists.
    Frames(2);
    EXPECT_EQ(StoryOf(*reach), (Lines{"begin Buyer", "persist Buyer x1"}));
    EXPECT_EQ(StoryOf(*car), (Lines{"begin Buyer", "persist Buyer x1"}));
}

TEST_F(ParkedCity, AParkedCarMovedOntoASleepingWalkerMeetsIt) {
    WalkTo({-6, 0.9f, 0});
    Frames(300);
    // At z = 3 the volume reaches back to z = -0.25 and covers the walker, while the shell ends at
    // 0.9 and stays clear of it.
    car->SetPosition({-6, 0.6f, 3});
    Frames(2);
    EXPECT_EQ(StoryOf(*walker), (Lines{"begin Reach", "persist Reach x1"}));
    car->SetPosition({0, 0.6f, 0});
    Frames(1);
    EXPECT_EQ(StoryOf(*walker), (Lines{"begin Reach", "persist Reach x1", "end Reach"}));
}

TEST_F(ParkedCity, AZoneSwitchedOnOverASleepingWalkerMeetsIt) {
    auto& zone = engine.ActiveScene().Create("Zone");
    zone.SetPosition({-10, 1, 0});
    auto& volume = zone.Add<Collider>();
    volume.Size = {3, 3, 3};
    volume.IsTrigger = true;
    // Switched off before a frame has run, so the walker hears nothing until the zone is switched
    // on around it.
    zone.SetActive(false);
    Frames(1);
    zone.SetActive(true);
    Frames(2);
    EXPECT_EQ(StoryOf(*walker), (Lines{"begin Zone", "persist Zone x1"}));
}

TEST_F(ParkedCity, AZoneMovedOntoASleepingWalkerMeetsItAndLeavesIt) {
    auto& zone = engine.ActiveScene().Create("Zone");
    zone.SetPosition({-30, 1, 0});
    auto& volume = zone.Add<Collider>();
    volume.Size = {3, 3, 3};
    volume.IsTrigger = true;
    Frames(200);
    zone.SetPosition({-10, 1, 0});
    // The first of these frames begins the contact and the other 199 persist, although the two
    // stand still long enough to sleep.
    Frames(200);
    zone.SetPosition({-30, 1, 0});
    Frames(1);
    EXPECT_EQ(StoryOf(*walker), (Lines{"begin Zone", "persist Zone x199", "end Zone"}));
}

TEST_F(ParkedCity, WhatStandsStillSleepsAndWhatMovesWakesAlone) {
    auto& world = engine.Service<PhysicsWorld>();
    EXPECT_EQ(world.AwakeCount(), 0u) << "settled: nothing is tested or moved";
    walker->SetPosition({-12, 0.9f, 0});
    Frames(1);
    EXPECT_EQ(world.AwakeCount(), 1u) << "the walker, for a while";
    car->SetPosition({0, 0.6f, 1});
    Frames(1);
    // The car and its volume count as one body. The second car does not wake, since nothing near
    // it moved.
    EXPECT_EQ(world.AwakeCount(), 2u) << "the walker and the car, whose volume was tested once as it moved";
}

}  // namespace
}  // namespace carlot
