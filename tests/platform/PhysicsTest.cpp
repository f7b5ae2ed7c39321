#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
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

// A trigger without a body: it stays where it is and is reported only with something that has one.
SceneObject& Zone(Scene& s, const std::string& name, Vec3 at, Vec3 size) {
    auto& zone = s.Create(name);
    zone.SetPosition(at);
    auto& c = zone.Add<Collider>();
    c.Size = size;
    c.IsTrigger = true;
    zone.Add<ContactJournal>();
    return zone;
}

// A 1 m solid cube with a body. Kinematic ones stay where they are put, which lets the contact
// tests place them exactly.
SceneObject& Crate(Scene& s, const std::string& name, Vec3 at, bool kinematic, float mass = 1) {
    auto& crate = s.Create(name);
    crate.SetPosition(at);
    crate.Add<Collider>().Size = {1, 1, 1};
    auto& body = crate.Add<RigidBody>();
    body.IsKinematic = kinematic;
    body.Mass = mass;
    crate.Add<ContactJournal>();
    return crate;
}

std::vector<std::string> StoryOf(Engine& engine, const char* name) {
    return engine.ActiveScene().Find(name)->Get<ContactJournal>()->Story();
}

using Lines = std::vector<std::string>;

// The zone reaches 2 m from the origin on every side, and the mover at x = 10 starts well outside
// it. With the mover kinematic, a contact can change only when a test changes something.
class Contacts : public ::testing::Test {
protected:
    Contacts() : engine(QuietOptions()) {
        engine.RegisterScene("S", [](Scene& s) {
            Zone(s, "Zone", {0, 0, 0}, {4, 4, 4});
            Crate(s, "Mover", {10, 0, 0}, true);
        });
        engine.LoadSceneNow("S");
        mover = engine.ActiveScene().Find("Mover");
        zone = engine.ActiveScene().Find("Zone");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(1 / 60.f);
    }

    Engine engine;
    SceneObject* mover = nullptr;
    SceneObject* zone = nullptr;
};

TEST_F(Contacts, BeginOnceThenPersistEveryStepThenEndOnBothSides) {
    Frames(3);
    mover->SetPosition({1, 0, 0});
    // The first of these ten frames begins the contact and nine persist. The five after the next
    // move add to the same run, which makes 14.
    Frames(10);
    mover->SetPosition({1.5f, 0.5f, 0});  // moving about inside changes nothing
    Frames(5);
    mover->SetPosition({10, 0, 0});
    Frames(3);
    EXPECT_EQ(StoryOf(engine, "Zone"), (Lines{"begin Mover", "persist Mover x14", "end Mover"}));
    EXPECT_EQ(StoryOf(engine, "Mover"), (Lines{"begin Zone", "persist Zone x14", "end Zone"}));
    // The journals could be right while the pair was still kept, so the world's own count is
    // checked too.
    EXPECT_EQ(engine.Service<PhysicsWorld>().ContactCount(), 0u);
}

TEST_F(Contacts, SwitchingOffEndsForTheLiveSideAndSwitchingOnBeginsAnew) {
    mover->SetPosition({0, 0, 0});
    Frames(3);
    // The side switched off is told nothing, not even the end, so its story stops at the persists.
    // The zone, still live, hears the end.
    mover->SetActive(false);
    Frames(3);
    EXPECT_EQ(StoryOf(engine, "Zone"), (Lines{"begin Mover", "persist Mover x2", "end Mover"}));
    EXPECT_EQ(StoryOf(engine, "Mover"), (Lines{"begin Zone", "persist Zone x2"})) << "it was off: it heard nothing";
    mover->SetActive(true);
    Frames(2);
    EXPECT_EQ(StoryOf(engine, "Zone"),
              (Lines{"begin Mover", "persist Mover x2", "end Mover", "begin Mover", "persist Mover x1"}));
}

TEST_F(Contacts, OffAndOnAgainInOneGoEndsThenBeginsForBoth) {
    mover->SetPosition({0, 0, 0});
    Frames(2);
    mover->SetActive(false);
    // No frame runs between the two calls, so the object is on again by the next step. The old
    // contact must still end before a new one begins, and here both sides hear the end because
    // both are live when it is reported.
    mover->SetActive(true);
    Frames(2);
    for (const char* name : {"Zone", "Mover"}) {
        SCOPED_TRACE(name);
        // Turning one side into a std::string compares the text; two plain character pointers
        // would compare addresses.
        std::string other = name == std::string("Zone") ? "Mover" : "Zone";
        EXPECT_EQ(StoryOf(engine, name), (Lines{"begin " + other, "persist " + other + " x1", "end " + other,
                                                "begin " + other, "persist " + other + " x1"}));
    }
}

TEST_F(Contacts, DisablingTheColliderAloneEndsTheContact) {
    mover->SetPosition({0, 0, 0});
    Frames(2);
    // The object and its body stay active, so this shows that the collider's own switch is enough
    // to end the contact.
    mover->Get<Collider>()->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(StoryOf(engine, "Zone"), (Lines{"begin Mover", "persist Mover x1", "end Mover"}));
}

TEST_F(Contacts, DestroyingOneSideEndsItAtOnceForTheLiveSideOnly) {
    mover->SetPosition({0, 0, 0});
    Frames(2);
    std::vector<std::string> endedWith;
    // Reads the name and tag of the other object during the call, which works only if the object
    // that leaves is still whole at that moment.
    class EndWatcher : public Component {
    public:
        std::vector<std::string>* seen = nullptr;
        const TypeInfo& Type() const override { return ContactJournal::StaticType(); }
        void OnContactEnd(SceneObject& other) override { seen->push_back(other.Name + " tagged " + other.Tag); }
    };
    zone->Add<EndWatcher>().seen = &endedWith;
    mover->Tag = "Cars";
    // The shared pointer keeps the object and its components in memory after the scene lets go of
    // them; without it the log read below would be gone.
    auto keep = mover->shared_from_this();  // so its log can still be read after it is gone
    engine.ActiveScene().Destroy(*mover);
    auto* moverLog = &mover->Get<ContactJournal>()->Heard;
    // Counted after Destroy() but before the frame. During that frame the zone still hears one
    // persist and then the end, while the destroyed side adds nothing to its log.
    std::size_t moverHeard = moverLog->size();
    engine.Frame(1 / 60.f);  // the destruction happens at the end of this frame
    EXPECT_EQ(endedWith, (std::vector<std::string>{"Mover tagged Cars"})) << "the zone can still read who left";
    EXPECT_EQ(StoryOf(engine, "Zone"), (Lines{"begin Mover", "persist Mover x2", "end Mover"}));
    EXPECT_EQ(moverLog->size(), moverHeard) << "the destroyed side hears nothing";
    Frames(2);
    EXPECT_EQ(engine.Service<PhysicsWorld>().ContactCount(), 0u);
}

TEST_F(Contacts, SwitchingKinematicOffAndOnAgainKeepsTheContact) {
    mover->SetPosition({0, 0, 0});
    Frames(2);
    auto* body = mover->Get<RigidBody>();
    // Both switches happen between two steps. The contact must come through as one run: a begin
    // and three persists over four frames, with no end between them.
    body->SetKinematic(false);
    body->SetKinematic(true);
    Frames(2);
    EXPECT_EQ(StoryOf(engine, "Zone"), (Lines{"begin Mover", "persist Mover x3"}));
}

TEST_F(Contacts, AZoneGrownOverABodyBeginsAContact) {
    mover->SetPosition({5, 0, 0});
    Frames(2);
    // Growing from 4 to 12 m moves the zone's edge from x = 2 to x = 6, past the mover, whose near
    // side is at 4.5. Neither object moves, so only the announced change can start the contact.
    zone->Get<Collider>()->Size = {12, 4, 4};
    zone->Get<Collider>()->Changed();
    Frames(2);
    EXPECT_EQ(StoryOf(engine, "Zone"), (Lines{"begin Mover", "persist Mover x1"}));
}

TEST_F(Contacts, AFaultInOneHandlerIsLoggedAndTheOthersStillHear) {
    class Faulty : public ContactJournal {
    public:
        void OnContactBegin(SceneObject&) override { throw std::runtime_error("zone broke"); }
    };
    zone->Add<Faulty>();  // after the recorder: the recorder hears first
    auto& late = zone->Add<ContactJournal>();
    engine.Logger().TakeCaptured();
    mover->SetPosition({0, 0, 0});
    Frames(1);
    auto lines = engine.Logger().TakeCaptured();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "ContactJournal.OnContactBegin failed: zone broke");
    EXPECT_EQ(late.Story(), (Lines{"begin Mover"}));
    EXPECT_EQ(StoryOf(engine, "Mover"), (Lines{"begin Zone"}));
}

// A pair needs at least one trigger and at least one body; each of the last two cases lacks one of
// these.
TEST(ContactPairs, OnlyPairsWithATriggerAndSomethingThatMovesAreReported) {
    const struct {
        const char* name;
        bool firstTrigger, firstMoves, secondTrigger, secondMoves;
        bool reported;
    } cases[] = {
        {"trigger zone and kinematic body", true, false, false, true, true},
        {"two triggers, one carried by a body", true, false, true, true, true},
        {"two solid bodies", false, true, false, true, false},
        {"static trigger on a static wall", true, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(QuietOptions());
        engine.RegisterScene("S", [&](Scene& s) {
            auto make = [&](const char* name, bool trigger, bool moves, Vec3 at) {
                auto& o = s.Create(name);
                o.SetPosition(at);
                auto& collider = o.Add<Collider>();
                collider.Size = {2, 2, 2};
                collider.IsTrigger = trigger;
                if (moves) {
                    auto& body = o.Add<RigidBody>();
                    body.IsKinematic = true;
                }
                o.Add<ContactJournal>();
            };
            make("First", c.firstTrigger, c.firstMoves, {0, 0, 0});
            // Boxes of 2 m placed 1 m apart overlap in every case, so a pair that stays silent is
            // left out by the rule and not by distance.
            make("Second", c.secondTrigger, c.secondMoves, {1, 0, 0});
        });
        engine.LoadSceneNow("S");
        for (int i = 0; i < 3; ++i) engine.Frame(1 / 60.f);
        // Three frames give one begin and two persists. A pair that is not reported must leave the
        // journal completely empty.
        Lines expected = c.reported ? Lines{"begin Second", "persist Second x2"} : Lines{};
        EXPECT_EQ(StoryOf(engine, "First"), expected);
    }
}

TEST(ContactPairs, ATriggerOnABodysChildIgnoresItsOwnBodyAndItsBodyHearsItsContacts) {
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [](Scene& s) {
        auto& car = Crate(s, "Car", {0, 0, 0}, true);
        auto& seller = s.Create("Seller", &car);
        seller.SetLocalPosition({1.5f, 0, 0});
        auto& reach = seller.Add<Collider>();
        reach.Size = {2, 2, 2};
        reach.IsTrigger = true;
        seller.Add<ContactJournal>();
        Crate(s, "Walker", {20, 0, 0}, true);
    });
    engine.LoadSceneNow("S");
    engine.Advance(0.05f);
    EXPECT_EQ(StoryOf(engine, "Seller"), Lines{}) << "its own car overlaps it, yet is no contact";
    // The walker's cube covers x = 2 to 3 and the reach ends at 2.5, so they overlap, while the
    // car's own box ends at 0.5.
    engine.ActiveScene().Find("Walker")->SetPosition({2.5f, 0, 0});  // touches the seller's reach, not the car
    engine.Frame(1 / 60.f);
    EXPECT_EQ(StoryOf(engine, "Seller"), (Lines{"begin Walker"}));
    EXPECT_EQ(StoryOf(engine, "Car"), (Lines{"begin Walker"})) << "the body carrying the trigger hears it too";
    EXPECT_EQ(StoryOf(engine, "Walker"), (Lines{"begin Seller"})) << "the other side learns which object it met";
    engine.ActiveScene().Find("Car")->SetPosition({-20, 0, 0});  // the seller goes with the car
    engine.Advance(0.05f);
    // The car leaves right after the single frame in which the contact began, so no persist comes
    // between begin and end. It also shows that moving the car moves the volume of its child.
    EXPECT_EQ(StoryOf(engine, "Walker"), (Lines{"begin Seller", "end Seller"}));
}

TEST(ContactPairs, ReportsComeInTheOrderTheCollidersJoined) {
    Engine engine(QuietOptions());
    std::vector<std::string> order;
    class Order : public Component {
    public:
        std::vector<std::string>* order = nullptr;
        const TypeInfo& Type() const override { return ContactJournal::StaticType(); }
        void OnContactBegin(SceneObject& other) override { order->push_back(other.Name); }
    };
    engine.RegisterScene("S", [&](Scene& s) {
        // Created out of alphabetical order, so that a world which sorted by name would fail.
        for (const char* name : {"B", "A", "C"}) {
            auto& zone = Zone(s, name, {0, 0, 0}, {4, 4, 4});
            // Switched off to show that a component's own switch does not keep it from hearing
            // contacts; the check on "A" below relies on this.
            zone.Get<ContactJournal>()->SetEnabled(false);
        }
        Crate(s, "Mover", {0, 0, 0}, true).Add<Order>().order = &order;
    });
    engine.LoadSceneNow("S");
    engine.Frame(1 / 60.f);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "C"}));
    EXPECT_EQ(StoryOf(engine, "A"), (Lines{"begin Mover"})) << "a disabled component hears its object's contacts too";
}

// Clearing a scene parts every pair in it, yet handlers must not be called for that: the objects
// are leaving together, not moving apart.
TEST(ContactPairs, ASceneLoadReportsNothingAndEmptiesTheWorld) {
    Engine engine(QuietOptions());
    std::vector<std::string> heard;
    class Listener : public Component {
    public:
        std::vector<std::string>* heard = nullptr;
        const TypeInfo& Type() const override { return ContactJournal::StaticType(); }
        void OnContactEnd(SceneObject& other) override { heard->push_back(other.Name); }
    };
    engine.RegisterScene("S", [&](Scene& s) {
        Zone(s, "Zone", {0, 0, 0}, {4, 4, 4}).Add<Listener>().heard = &heard;
        Crate(s, "Mover", {0, 0, 0}, true).Add<Listener>().heard = &heard;
    });
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadSceneNow("S");
    engine.Advance(0.05f);
    engine.LoadScene("Empty");
    // These frames carry out the change of scene. The listeners write to a list outside the scene,
    // so an end reported during the change would still show here.
    engine.Advance(0.05f);
    EXPECT_EQ(heard, std::vector<std::string>{});
    EXPECT_EQ(engine.Service<PhysicsWorld>().ColliderCount(), 0u);
    EXPECT_EQ(engine.Service<PhysicsWorld>().ContactCount(), 0u);
}

// The top of the ground is at y = 0, so a 1 m crate at rest has its centre at 0.5. Tests add their
// bodies after the scene has loaded.
class Bodies : public ::testing::Test {
protected:
    Bodies() : engine(QuietOptions()) {
        engine.RegisterScene("S", [](Scene& s) {
            auto& ground = s.Create("Ground");
            ground.SetPosition({0, -0.5f, 0});
            ground.Add<Collider>().Size = {100, 1, 100};
        });
        engine.LoadSceneNow("S");
    }
    Scene& scene() { return engine.ActiveScene(); }
    Engine engine;
};

TEST_F(Bodies, ADynamicBodyFallsAndRestsOnTheGroundAKinematicOneStays) {
    auto& falling = Crate(scene(), "Falling", {0, 5, 0}, false);
    auto& held = Crate(scene(), "Held", {3, 5, 0}, true);
    // A fall of 4.5 m takes about a second; the rest is for settling, so that the height and the
    // speed can both be checked at rest.
    engine.Advance(3);
    EXPECT_NEAR(falling.Position().y, 0.5f, 0.02f) << "resting on the ground, its half height up";
    EXPECT_NEAR(falling.Get<RigidBody>()->Velocity().Length(), 0, 0.05f);
    EXPECT_EQ(held.Position(), (Vec3{3, 5, 0}));
}

TEST_F(Bodies, GameCodeMovingABodyTeleportsIt) {
    auto& box = Crate(scene(), "Box", {0, 0.5f, 0}, false);
    engine.Advance(0.5f);
    // Moves a dynamic body from outside. The next step has to take over the new place and not
    // write the simulated one back over it.
    box.SetPosition({10, 3, 10});
    engine.Frame(1 / 60.f);
    EXPECT_NEAR(box.Position().x, 10, 1e-3f);
    EXPECT_NEAR(box.Position().z, 10, 1e-3f);
    EXPECT_LT(box.Position().y, 3.0f) << "and it falls from there";
    // One step of falling from rest covers about 3 mm, so the body stays well above this bound
    // unless it kept more speed than it should.
    EXPECT_GT(box.Position().y, 2.9f);
}

TEST_F(Bodies, ABodyMadeDynamicFallsAndMadeKinematicStopsWhereItIs) {
    auto& box = Crate(scene(), "Box", {0, 5, 0}, true);
    engine.Advance(0.5f);
    box.Get<RigidBody>()->SetKinematic(false);
    engine.Advance(0.5f);
    float y = box.Position().y;
    // Half a second of free fall is about 1.2 m, which takes the crate from 5 m to about 3.8.
    EXPECT_LT(y, 4.0f);
    box.Get<RigidBody>()->IsKinematic = true;  // the field, told of, works as well as the operation
    box.Get<RigidBody>()->Changed();
    engine.Advance(0.5f);
    // An exact comparison: once kinematic, the body may not drift at all, even by rounding.
    EXPECT_EQ(box.Position().y, y);
    EXPECT_EQ(box.Get<RigidBody>()->Velocity(), Vec3{});
}

TEST_F(Bodies, AngularAccelerationTurnsLightAndHeavyBodiesAlikeTorqueDoesNot) {
    auto& light = Crate(scene(), "Light", {-5, 10, 0}, false, 1);
    auto& heavy = Crate(scene(), "Heavy", {5, 10, 0}, false, 500);
    for (auto* o : {&light, &heavy}) o->Get<RigidBody>()->UseGravity = false;
    engine.Frame(1 / 60.f);
    for (int i = 0; i < 30; ++i) {
        // Acts for a single step, so it is given again before each frame: 30 steps of 2 / 60 rad/s
        // add up to 1 rad/s.
        light.Get<RigidBody>()->AddAngularAcceleration({0, 2, 0});
        heavy.Get<RigidBody>()->AddAngularAcceleration({0, 2, 0});
        engine.Frame(1 / 60.f);
    }
    Vec3 a = light.Get<RigidBody>()->AngularVelocity(), b = heavy.Get<RigidBody>()->AngularVelocity();
    EXPECT_NEAR(a.y, 1, 0.02f) << "2 rad/s² for half a second, less a little angular drag";
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.x, b.x, 1e-6f);
    EXPECT_NEAR(a.z, b.z, 1e-6f);

    // Clears the turning from the first half, so the ratio below comes from the torque alone.
    light.Get<RigidBody>()->SetAngularVelocity({});
    heavy.Get<RigidBody>()->SetAngularVelocity({});
    light.Get<RigidBody>()->AddTorque({0, 1, 0});
    heavy.Get<RigidBody>()->AddTorque({0, 1, 0});
    engine.Frame(1 / 60.f);
    // Both crates have the same size, so their resistance to turning differs just as their masses
    // do, by a factor of 500.
    EXPECT_NEAR(light.Get<RigidBody>()->AngularVelocity().y / heavy.Get<RigidBody>()->AngularVelocity().y, 500, 1)
        << "the same torque turns the body 500 times heavier 500 times slower";
}

TEST_F(Bodies, VelocitySetBeforeTheBodyJoinsIsKeptAndForcesPush) {
    auto& thrown = scene().CreateTemplate("Thrown");
    thrown.Add<Collider>();
    auto& body = thrown.Add<RigidBody>();
    body.UseGravity = false;
    auto& copy = scene().Instantiate(thrown, {0, 5, 0}, {});
    // Takes the body out of the world, so the velocity is set while there is nothing simulating
    // it; it has to be kept until the object is switched on again.
    copy.SetActive(false);
    copy.Get<RigidBody>()->SetVelocity({2, 0, 0});
    copy.SetActive(true);
    engine.Advance(1);
    // 2 m/s for one second without gravity; a lost velocity would leave the copy at x = 0.
    EXPECT_NEAR(copy.Position().x, 2, 0.05f);
    // Stops the body, so the speed measured next comes from the force alone.
    copy.Get<RigidBody>()->SetVelocity({});
    copy.Get<RigidBody>()->AddForce({0, 0, 60});  // 1 kg for one step of 1/60 s: 1 m/s
    engine.Frame(1 / 60.f);
    EXPECT_NEAR(copy.Get<RigidBody>()->Velocity().z, 1, 0.01f);
}

TEST_F(Bodies, RaycastMeetsTheNearestSolidAndSkipsTriggersUnlessAsked) {
    Crate(scene(), "Near", {0, 0.5f, 5}, true);
    Crate(scene(), "Far", {0, 0.5f, 10}, true);
    Zone(scene(), "Zone", {0, 0.5f, 2}, {1, 1, 1});
    auto& world = engine.Service<PhysicsWorld>();
    auto hit = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object->Name, "Near");
    EXPECT_EQ(hit->HitCollider.Get(), scene().Find("Near")->Get<Collider>());
    // The near crate is centred at z = 5, so its front face is at 4.5. The zone at z = 2 lies in
    // front of it and is passed over.
    EXPECT_NEAR(hit->Distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->Point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->Normal.z, -1, 1e-3f);
    // With triggers asked for, the same ray stops at the zone.
    auto trigger = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 100, true);
    ASSERT_TRUE(trigger);
    EXPECT_EQ(trigger->Object->Name, "Zone");
    // The last argument names an object to leave out, which lets the ray go on to the crate behind
    // it.
    auto past = world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 100, false, scene().Find("Near"));
    ASSERT_TRUE(past);
    EXPECT_EQ(past->Object->Name, "Far");
    // 4 m is too short for the face at 4.5, so the length is a real limit and not just a hint.
    EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {0, 0, 1}, 4));
    EXPECT_FALSE(world.Raycast({0, 0.5f, 0}, {0, 0, 0}, 100)) << "no direction: no ray";
}

TEST_F(Bodies, ARaycastHitNamesTheChildColliderOfABody) {
    auto& car = Crate(scene(), "Car", {0, 0.5f, 0}, true);
    auto& cabin = scene().Create("Cabin", &car);
    cabin.SetLocalPosition({0, 1, 0});
    cabin.Add<Collider>().Size = {1, 1, 1};
    // At y = 1.5 the ray passes above the car's own box, which ends at 1, and goes through the
    // cabin, which covers 1 to 2. The hit belongs to the car's body but must name the child that
    // owns the collider.
    auto hit = engine.Service<PhysicsWorld>().Raycast({0, 1.5f, -10}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Object->Name, "Cabin");
    EXPECT_NEAR(hit->Distance, 9.5f, 1e-3f);
}

}  // namespace
}  // namespace carlot
