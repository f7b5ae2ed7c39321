/*
 * Changes colliders and bodies in a running world and measures the outcome with rays, positions
 * and velocities. Apply() makes an edit either through the reflection table or through the fields
 * and Changed(), and the tests that use it expect the result after the next frame with nothing
 * logged. The later tests turn to edits that nobody announced, which must be found and logged, and
 * to bodies or car controllers joining and leaving over colliders already in place. Each case
 * builds its own engine and lets the scene run before the change, so that the change meets a world
 * already at work and no case inherits another's state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicles/CarController.h"
#include "tests/platform/ContactJournal.h"
#include "tests/platform/RuntimeFixture.h"

namespace carlot {
namespace {

using testing::QuietOptions;

// One edit of a setting, as the console makes it (through the reflection table) or as game code does (the field,
// then Changed()).
struct Edit {
    // Looked up in the component's reflection table, so it has to match the registered field name;
    // an unknown name fails the assertion in Apply().
    const char* field;
    const char* text;
};

// Only the Code route calls Changed() itself. On the Console route the field's parse function is
// all that runs, so those cases pass only if parsing also tells the world.
enum class Route { Console, Code };

// A setting edited in a test has to be listed here as well. If it were left out, the Code route
// would call Changed() with the old value still in the component.
void CopySettings(Collider& to, const Collider& from) {
    to.Shape = from.Shape;
    to.Size = from.Size;
    to.Radius = from.Radius;
    to.Height = from.Height;
    to.Center = from.Center;
    to.IsTrigger = from.IsTrigger;
    to.Friction = from.Friction;
    to.Bounciness = from.Bounciness;
}

// The overload that Apply() picks for bodies, under the same rule: an edited field missing from
// this list never reaches the real body on the Code route.
void CopySettings(RigidBody& to, const RigidBody& from) {
    to.Mass = from.Mass;
    to.IsKinematic = from.IsKinematic;
    to.UseGravity = from.UseGravity;
    to.Drag = from.Drag;
    to.AngularDrag = from.AngularDrag;
}

// The console writes each field through the reflection table. Game code sets the fields (here read from the same
// texts into a loose copy, which is in no world) and then calls Changed().
template <class T>
void Apply(T& component, const std::vector<Edit>& edits, Route route, Scene& scene) {
    // Starting from a copy keeps the settings that are not edited at their present values, so
    // copying all of them back changes only what the edits name.
    T loose(component);
    T& target = route == Route::Console ? component : loose;
    for (const auto& edit : edits) {
        const FieldInfo* field = T::StaticType().Field(edit.field);
        ASSERT_NE(field, nullptr) << edit.field;
        // An empty string means the text was accepted; otherwise it is the error. A failed
        // assertion leaves only Apply(), so the calling test goes on and may report further
        // failures.
        ASSERT_EQ(field->parse(&target, edit.text, scene), "") << edit.field;
    }
    // One Changed() follows all the edits, so a pair such as UseGravity and Mass reaches the world
    // together, as it would from game code that sets several fields in a row.
    if (route == Route::Code) {
        CopySettings(component, loose);
        component.Changed();
    }
}

const char* Name(Route route) {
    return route == Route::Console ? "console" : "code";
}

// A ray down the lane at x along +z, at half a metre up, from z = 0: how far it goes before meeting a solid.
std::optional<float> Reach(Engine& engine, float x) {
    // Triggers are passed over unless asked for, so a lane that holds only a trigger gives
    // nullopt, just as an empty one does.
    auto hit = engine.Service<PhysicsWorld>().Raycast({x, 0.5f, 0}, {0, 0, 1}, 100);
    if (!hit) return std::nullopt;
    return hit->Distance;
}

// Who carries the target collider: nobody (a static), a kinematic body on its object, or one on its parent.
enum class Carrier { None, ItsObject, ItsParent };

// Each case runs once per route: settle for half a second, measure the lane, edit, run one frame,
// measure again.
TEST(PhysicsEdits, EveryShapeSettingTakesEffectAtTheNextStep) {
    using Kind = Collider::Kind;
    // Before the edit the target stands 1 m wide at z = 10, so the ray meets it after 9.5 m.
    const struct {
        const char* name;
        // Prepares the object that holds the collider while the scene is being built, before a
        // body is added; empty where the default 1 m box will do.
        std::function<void(SceneObject&, Collider&)> before;
        // With a carrier, the collider is part of a body's shape instead of standing alone, and an
        // edit has to reach the shape of that body.
        Carrier carrier;
        std::vector<Edit> edits;
        // The target is centred at z = 10, so a reach is 10 less what stands out towards the ray.
        // A box 3 m deep gives 10 - 1.5 = 8.5, a centre moved by -2 gives 10 - 2 - 0.5 = 7.5. The
        // box with Radius 2 still reads 9.5, as a box ignores its radius, and reads 8 once it is a
        // sphere. An empty value means that no solid is met.
        std::optional<float> reachBefore, reachAfter;
    } cases[] = {
        {"a box grows", {}, Carrier::None, {{"Size", "1 1 3"}}, 9.5f, 8.5f},
        {"a box's centre moves", {}, Carrier::None, {{"Center", "0 0 -2"}}, 9.5f, 7.5f},
        {"a sphere grows",
         [](SceneObject&, Collider& c) { c.Shape = Kind::Sphere; },
         Carrier::None,
         {{"Radius", "1.5"}},
         9.5f,
         8.5f},
        {"a capsule lengthens",
         [](SceneObject& o, Collider& c) {
             o.SetLocalRotation(Quat::Euler(90, 0, 0));  // its axis along the ray
             c.Shape = Kind::Capsule;
             // Height includes the round ends: 1 m reaches 0.5 m towards the ray and gives 9.5,
             // and 5 m reaches 2.5 m and gives 7.5.
             c.Height = 1;
         },
         Carrier::None,
         {{"Height", "5"}},
         9.5f,
         7.5f},
        {"a box becomes a sphere",
         [](SceneObject&, Collider& c) { c.Radius = 2; },
         Carrier::None,
         {{"Shape", "1"}},
         9.5f,
         8.0f},
        {"a solid becomes a trigger", {}, Carrier::None, {{"IsTrigger", "true"}}, 9.5f, std::nullopt},
        {"a trigger becomes a solid",
         [](SceneObject&, Collider& c) { c.IsTrigger = true; },
         Carrier::None,
         {{"IsTrigger", "false"}},
         std::nullopt,
         9.5f},
        {"a body's own collider grows", {}, Carrier::ItsObject, {{"Size", "1 1 3"}}, 9.5f, 8.5f},
        {"a collider on a body's child moves", {}, Carrier::ItsParent, {{"Center", "0 0 -2"}}, 9.5f, 7.5f},
    };
    for (Route route : {Route::Console, Route::Code}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", from " + Name(route));
            Engine engine(QuietOptions());
            engine.RegisterScene("S", [&](Scene& s) {
                auto& target = s.Create("Target");
                target.SetPosition({0, 0.5f, 10});
                // For ItsParent the collider sits on a child at the parent's own position, so the
                // distances stay the same while the body is one level up.
                SceneObject& holder = c.carrier == Carrier::ItsParent ? s.Create("Part", &target) : target;
                auto& collider = holder.Add<Collider>();
                if (c.before) c.before(holder, collider);
                // Kinematic, because a dynamic body would fall out of the ray's way during the
                // half second of settling.
                if (c.carrier != Carrier::None) target.Add<RigidBody>().IsKinematic = true;
            });
            engine.LoadSceneNow("S");
            engine.Advance(0.5f);
            // Compares the optionals whole: the distance must be exactly the expected one, or
            // missing on both sides. The check after the edit allows a millimetre.
            EXPECT_EQ(Reach(engine, 0), c.reachBefore);
            SceneObject* holder = engine.ActiveScene().Find(c.carrier == Carrier::ItsParent ? "Part" : "Target");
            Apply(*holder->Get<Collider>(), c.edits, route, engine.ActiveScene());
            // A single frame is all the edit gets; an effect that came later would fail the check
            // below.
            engine.Frame(1 / 60.f);
            auto after = Reach(engine, 0);
            // Whether there is a hit is settled first, since reading an empty optional is
            // undefined. The assertion ends the whole test, not just this case.
            ASSERT_EQ(after.has_value(), c.reachAfter.has_value());
            if (after) {
                EXPECT_NEAR(*after, *c.reachAfter, 1e-3f);
            }
            // The world logs an error when it has to find a change by itself, so an empty log
            // shows that the edit was announced.
            EXPECT_TRUE(engine.Logger().TakeCaptured().empty()) << "a told edit is no fault";
        }
    }
}

// A scene with ground, and one body dropped, thrown or slid on it.
class Motion {
public:
    // The ground is 1 m thick and centred half a metre down, which puts its top at y = 0: a
    // default box or sphere rests with its centre at 0.5.
    Motion() : engine(QuietOptions()) {
        engine.RegisterScene("S", [](Scene& s) {
            auto& ground = s.Create("Ground");
            ground.SetPosition({0, -0.5f, 0});
            ground.Add<Collider>().Size = {200, 1, 200};
        });
        engine.LoadSceneNow("S");
    }
    // Adds the body to the scene already loaded, which owns it, so the reference holds while this
    // Motion lives. The collider brings a bounciness of 1 of its own, leaving the ground's value
    // as the one under test.
    RigidBody& Body(Collider::Kind shape, Vec3 at, bool kinematic = false) {
        auto& o = engine.ActiveScene().Create("Body");
        o.SetPosition(at);
        auto& collider = o.Add<Collider>();
        collider.Shape = shape;
        collider.Bounciness = 1;
        auto& body = o.Add<RigidBody>();
        body.IsKinematic = kinematic;
        return body;
    }
    Collider& Ground() { return *engine.ActiveScene().Find("Ground")->Get<Collider>(); }
    Engine engine;
};

TEST(PhysicsEdits, TheGroundsMaterialTakesEffectAtTheNextStep) {
    for (Route route : {Route::Console, Route::Code}) {
        SCOPED_TRACE(Name(route));
        {
            SCOPED_TRACE("a bouncy ground throws a dropped ball back up");
            Motion m;
            // Lets the ground join the world first, so the edit changes a collider in use and not
            // one about to be added.
            m.engine.Advance(0.1f);
            Apply(m.Ground(), {{"Bounciness", "1"}}, route, m.engine.ActiveScene());
            RigidBody& ball = m.Body(Collider::Kind::Sphere, {0, 3, 0});
            float highestAfterTheBounce = 0;
            bool landed = false;
            // The ball's centre falls 2.5 m before it touches. At about 9.8 m/s² that takes 0.7 s
            // and a full rise as long again, so two seconds of frames hold both.
            for (int i = 0; i < 120; ++i) {
                m.engine.Frame(1 / 60.f);
                float y = ball.Owner().Position().y;
                // Once set, this stays set. The heights before the landing must not count, since
                // the starting height of 3 m would satisfy the final check without any bounce.
                landed = landed || y < 0.6f;
                if (landed) highestAfterTheBounce = std::max(highestAfterTheBounce, y);
            }
            EXPECT_GT(highestAfterTheBounce, 2.0f);
        }
        {
            SCOPED_TRACE("a slippery ground lets a box slide on");
            Motion m;
            RigidBody& box = m.Body(Collider::Kind::Box, {0, 0.5f, 0});
            // The box settles on the ground with the old friction first, so the edit has to reach
            // a contact that already exists.
            m.engine.Advance(0.5f);
            Apply(m.Ground(), {{"Friction", "0"}}, route, m.engine.ActiveScene());
            box.SetVelocity({5, 0, 0});
            m.engine.Advance(1);
            // Even an effective friction of 0.01 would take about 0.1 m/s in this second, twice
            // the tolerance.
            EXPECT_NEAR(box.Velocity().x, 5, 0.05f);
        }
    }
}

// Each case lets the body join the world, edits it, pushes it if the case has a push, and judges
// it after one more frame.
TEST(PhysicsEdits, EveryBodySettingTakesEffectAtTheNextStep) {
    const struct {
        const char* name;
        // How the body starts, so that the two cases that switch IsKinematic begin from the
        // opposite state.
        bool kinematic;
        std::vector<Edit> edits;
        std::function<void(RigidBody&)> push;  ///< after the edit, before the step
        // Reads the body after exactly one step, so the bounds are set for the change that 1/60 s
        // can make.
        std::function<bool(RigidBody&)> tookEffect;
    } cases[] = {
        {"made dynamic, it falls",
         true,
         {{"IsKinematic", "false"}},
         {},
         [](RigidBody& b) { return b.Owner().Position().y < 5; }},
        {"made kinematic, it stops",
         false,
         {{"IsKinematic", "true"}},
         [](RigidBody& b) {
             // Given after the switch to kinematic: a body still dynamic would keep falling at
             // about this speed, while the check wants a velocity of exactly zero.
             b.SetVelocity({0, -3, 0});
         },
         [](RigidBody& b) { return b.Velocity() == Vec3{}; }},
        {"twice as heavy, the same push moves it half as fast",
         false,
         {{"UseGravity", "false"}, {"Mass", "2"}},
         [](RigidBody& b) {
             // 60 N for one step of 1/60 s on 2 kg gives 60 / 2 / 60 = 0.5 m/s. With the former
             // mass of 1 kg it would be 1 m/s, far outside the tolerance.
             b.AddForce({60, 0, 0});
         },
         [](RigidBody& b) { return std::abs(b.Velocity().x - 0.5f) < 0.01f; }},
        {"with drag, it slows",
         false,
         {{"UseGravity", "false"}, {"Drag", "0.9"}},
         [](RigidBody& b) {
             // Taken as a rate per second, a drag of 0.9 costs about 10 x 0.9 / 60 = 0.15 m/s in
             // one step, enough to fall below 9.9.
             b.SetVelocity({10, 0, 0});
         },
         [](RigidBody& b) { return b.Velocity().x < 9.9f; }},
        {"with angular drag, it turns slower",
         false,
         {{"UseGravity", "false"}, {"AngularDrag", "0.9"}},
         [](RigidBody& b) {
             // The same sum for turning: about 0.15 rad/s lost in the step, which brings it under
             // 9.9.
             b.SetAngularVelocity({0, 10, 0});
         },
         [](RigidBody& b) { return b.AngularVelocity().y < 9.9f; }},
        {"without gravity, it stops falling faster",
         false,
         {{"UseGravity", "false"}},
         [](RigidBody& b) {
             // Replaces the speed gained in the frame before the edit. One more step of gravity
             // would add about 0.16 m/s, which the tolerance of 0.0001 would not let through.
             b.SetVelocity({0, -1, 0});
         },
         [](RigidBody& b) { return std::abs(b.Velocity().y + 1) < 1e-4f; }},
    };
    for (Route route : {Route::Console, Route::Code}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", from " + Name(route));
            Motion m;
            RigidBody& body = m.Body(Collider::Kind::Box, {0, 5, 0}, c.kinematic);
            // Puts the body into the world with its old settings; without this frame the edit
            // would merely be part of its first joining.
            m.engine.Frame(1 / 60.f);
            Apply(body, c.edits, route, m.engine.ActiveScene());
            if (c.push) c.push(body);
            m.engine.Frame(1 / 60.f);
            EXPECT_TRUE(c.tookEffect(body));
            EXPECT_TRUE(m.engine.Logger().TakeCaptured().empty()) << "a told edit is no fault";
        }
    }
}

// A field written without Changed() must still take effect, though later, and be reported once
// with the object's path and the field's name.
TEST(PhysicsEdits, AnEditNobodyToldOfIsFoundWithinASecondAndLogged) {
    Engine engine(QuietOptions());
    engine.RegisterScene("S", [](Scene& s) {
        // Forty blocks on their own lanes, and a crate held above the ground.
        for (int i = 0; i < 40; ++i) {
            auto& block = s.Create("Block" + std::to_string(i));
            // Lanes 3 m apart put Block30 at x = 90, where the ray is sent below. With this many
            // blocks the search for silent edits has something to get through within its second.
            block.SetPosition({3.0f * static_cast<float>(i), 0.5f, 10});
            block.Add<Collider>();
        }
        auto& crate = s.Create("Crate");
        crate.SetPosition({-10, 5, 0});
        crate.Add<Collider>();
        // Kinematic, so it stays at 5 m until the field is cleared; any height below that then
        // shows that the body became dynamic.
        crate.Add<RigidBody>().IsKinematic = true;
    });
    engine.LoadSceneNow("S");
    engine.Advance(0.5f);
    // Throws away whatever loading and settling logged, so the list compared at the end holds only
    // what the two edits caused.
    engine.Logger().TakeCaptured();
    SceneObject& block = *engine.ActiveScene().Find("Block30");
    // A bare write, with no Changed(): the same growth to 3 m in depth that gives 8.5 in the
    // announced case.
    block.Get<Collider>()->Size = {1, 1, 3};
    RigidBody& crate = *engine.ActiveScene().Find("Crate")->Get<RigidBody>();
    crate.IsKinematic = false;
    engine.Advance(1);
    // A missing hit reads as 0 and fails the comparison, where reading the empty optional directly
    // would be undefined.
    EXPECT_NEAR(Reach(engine, 90).value_or(0), 8.5f, 1e-3f);
    EXPECT_LT(crate.Owner().Position().y, 5.0f);
    std::vector<std::string> errors;
    for (const auto& line : engine.Logger().TakeCaptured())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    // Comparing the whole list fixes the number of errors and their order as well: one for each
    // edit, the collider's before the body's, and no repeats.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Collider.Size of /Block30 was set without Collider.Changed(): it took effect late. Call "
                          "Changed() after setting it",
                          "RigidBody.IsKinematic of /Crate was set without RigidBody.Changed(): it took effect late. "
                          "Call Changed() after setting it",
                      }));
}

// What carries a collider changes while the world runs: a body joins or leaves over colliders already in it, or a
// car controller joins a body.
TEST(PhysicsCarriers, ABodyOrACarJoiningOrLeavingTakesOverTheCollidersBelowIt) {
    const struct {
        const char* name;
        // Runs on the settled scene; one frame then passes before the check, which may run more
        // frames of its own.
        std::function<void(Scene&)> change;
        std::function<void(Engine&)> check;
    } cases[] = {
        {"a body added to a static crate makes it fall onto the ground",
         [](Scene& s) { s.Find("Crate")->Add<RigidBody>(); },
         [](Engine& e) {
             // The crate drops 4.5 m, about a second's fall, and has another second to settle. It
             // can rest at 0.5, half its height, only if the collider that was already there
             // became the new body's shape.
             e.Advance(2);
             EXPECT_NEAR(e.ActiveScene().Find("Crate")->Position().y, 0.5f, 0.05f) << "its collider is its shape";
         }},
        {"a body switched off leaves its collider standing as a static one",
         [](Scene& s) { s.Find("Truck")->Get<RigidBody>()->SetEnabled(false); },
         [](Engine& e) { EXPECT_NEAR(Reach(e, 0).value_or(0), 9.5f, 1e-3f); }},
        {"an inner body switched off hands its collider to the outer body",
         [](Scene& s) { s.Find("Load")->Get<RigidBody>()->SetEnabled(false); },
         [](Engine& e) {
             SceneObject* truck = e.ActiveScene().Find("Truck");
             auto& world = e.Service<PhysicsWorld>();
             // Leaving out the truck also leaves out the load, so the load's collider now counts
             // as part of the truck's body. The second ray ignores nothing and still hits, which
             // shows that the collider did not simply vanish.
             EXPECT_FALSE(world.Raycast({2, 0.5f, 0}, {0, 0, 1}, 100, false, truck)) << "it moves with the truck now";
             EXPECT_TRUE(world.Raycast({2, 0.5f, 0}, {0, 0, 1}, 100));
         }},
        {"a body switched off leaves its volume hearing as a zone of its own",
         [](Scene& s) { s.Find("Truck")->Get<RigidBody>()->SetEnabled(false); },
         [](Engine& e) {
             Scene& s = e.ActiveScene();
             // The cab stands 2 m ahead of the truck, at z = 12, so this puts the walker inside
             // its volume. The volume has no working body any more, but the walker's own body is
             // enough for the pair to be reported.
             s.Find("Walker")->SetPosition({0, 0.75f, 12});
             e.Frame(1 / 60.f);
             EXPECT_EQ(s.Find("Cab")->Get<testing::ContactJournal>()->Heard.size(), 1u);
             EXPECT_TRUE(s.Find("Truck")->Get<testing::ContactJournal>()->Heard.empty())
                 << "the volume no longer rides on the truck";
         }},
        {"a car controller added to a body drives it",
         [](Scene& s) {
             auto& car = s.Find("Truck")->Add<CarController>();
             // The truck starts kinematic, and forces do not move a kinematic body, so it must be
             // dynamic before the engine and throttle can drive it.
             s.Find("Truck")->Get<RigidBody>()->SetKinematic(false);
             car.StartEngine();
             car.Throttle = 1;
         },
         [](Engine& e) {
             e.Advance(2);
             EXPECT_GT(e.ActiveScene().Find("Truck")->Get<CarController>()->SpeedKmh(), 5);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine(QuietOptions());
        engine.RegisterScene("S", [](Scene& s) {
            auto& ground = s.Create("Ground");
            ground.SetPosition({0, -0.5f, 0});
            ground.Add<Collider>().Size = {200, 1, 200};
            auto& crate = s.Create("Crate");  // static, up in the air
            crate.SetPosition({0, 5, 20});
            crate.Add<Collider>();
            // A kinematic truck on the lane at x = 0, clear of the ground, with a cab volume ahead of it and a load on
            // a body of its own on the lane at x = 2.
            auto& truck = s.Create("Truck");
            // At 0.75 a 1 m box has its underside at 0.25, and the ray at 0.5 still passes through
            // it.
            truck.SetPosition({0, 0.75f, 10});
            truck.Add<RigidBody>().IsKinematic = true;
            truck.Add<Collider>();
            truck.Add<testing::ContactJournal>();
            auto& cab = s.Create("Cab", &truck);
            cab.SetLocalPosition({0, 0, 2});
            auto& volume = cab.Add<Collider>();
            volume.IsTrigger = true;
            cab.Add<testing::ContactJournal>();
            auto& load = s.Create("Load", &truck);
            // The load has a body of its own under the truck's, so at first it is not part of the
            // truck's shape; switching that body off is what hands it over.
            load.SetLocalPosition({2, 0, 0});
            load.Add<Collider>();
            load.Add<RigidBody>().IsKinematic = true;
            auto& walker = s.Create("Walker");
            // Waits far from every volume, so the journals are still empty when a case moves it.
            walker.SetPosition({-20, 0.75f, 0});
            walker.Add<Collider>();
            walker.Add<RigidBody>().IsKinematic = true;
        });
        engine.LoadSceneNow("S");
        // All bodies and colliders are in the world before the change, so each case tests a change
        // of carrier and not a first joining.
        engine.Advance(0.5f);
        c.change(engine.ActiveScene());
        engine.Frame(1 / 60.f);
        c.check(engine);
    }
}

}  // namespace
}  // namespace carlot
