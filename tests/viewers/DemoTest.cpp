/*
 * Checks a viewer in which a clicked object is brought in front of the camera, moved nearer or
 * farther with the wheel and sent home again. A click makes Demo put a Selected component on the
 * object and hang it under the pivot; from then on Selected holds the depth and steers the body.
 * Clicking empty space gives the object back to its former parent, and the component goes some
 * seconds later. The tests feed FrameInput, run frames and read the state of both components.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/visuals/Camera.h"
#include "tests/platform/RuntimeFixture.h"
#include "viewers/Demo.h"
#include "viewers/Selected.h"

namespace carlot::testing {

namespace {

constexpr float kFrame = 1.0f / 60;

// Degrees between two rotations.
float DegreesBetween(Quat a, Quat b) {
    Quat d = a * b.Inverse();
    // The absolute value is needed because q and -q are the same rotation, and the cap at 1 keeps
    // a rounding error from making acos return NaN. A w of 0.5 gives 2 * 60 = 120 degrees.
    return 2 * std::acos(std::min(1.0f, std::abs(d.w))) * 180 / 3.14159265f;
}

// A viewing pivot with its camera 3 m behind it, looking along +z at a floating box 10 m ahead.
class Viewer : public ::testing::Test {
protected:
    Viewer() : engine(QuietOptions()) {
        engine.RegisterScene("View", [](Scene& scene) {
            SceneObject& pivot = scene.Create("Pivot");
            pivot.SetPosition({0, 1, 0});
            pivot.Add<Demo>();
            scene.Create("Eye", &pivot).Add<Camera>().Owner().SetLocalPosition({0, 0, -3});
            SceneObject& shelf = scene.Create("Shelf");
            // The box hangs under a shelf so that a test can tell a return to the former parent
            // from a mere removal from the pivot.
            SceneObject& box = scene.Create("Box", &shelf);
            box.SetPosition({0, 1, 10});
            auto& volume = box.Add<Collider>();
            volume.Size = {2, 2, 2};
            // A trigger is enough for a click to find the box, and without gravity it stays where
            // it was put.
            volume.IsTrigger = true;
            box.Add<RigidBody>().UseGravity = false;
        });
        engine.LoadSceneNow("View");
        engine.Frame(kFrame);
        demo = engine.ActiveScene().FindComponent<Demo>();
        box = engine.ActiveScene().Find("Box");
    }

    FrameInput& Input() { return engine.Service<FrameInput>(); }
    // A left click at a point of the 1280 x 720 screen, as one frame.
    void ClickAt(float x, float y, FrameInput::MouseButton button = FrameInput::MouseButton::Left) {
        Input().MovePointer(x, y, 0, 0);
        Input().SetButton(button, true);
        // Press and release each get a frame of their own, so that the next click is seen as a new
        // press.
        engine.Frame(kFrame);
        Input().SetButton(button, false);
        engine.Frame(kFrame);
    }
    // Looked up afresh at each call, since the component comes and goes during a test; null while
    // the box has none.
    Selected* Inspected() { return box->Get<Selected>(); }

    Engine engine;
    Demo* demo = nullptr;
    SceneObject* box = nullptr;
};

}  // namespace

TEST_F(Viewer, TheSidewaysOffsetStopsAtMinus21AndZeroAnd21) {
    std::set<float> taken;
    Input().SetKey(FrameInput::Key::RightArrow, true);
    engine.Frame(kFrame);
    EXPECT_EQ(demo->posX, 21) << "one press of the right arrow";
    Input().SetKey(FrameInput::Key::RightArrow, false);
    // Each step is 21. Three more steps to the right stay at 21, then five to the left give 0 and
    // -21 and stay there.
    for (int i = 0; i < 3; ++i) {
        demo->MoveRight();
        taken.insert(demo->posX);
    }
    for (int i = 0; i < 5; ++i) {
        demo->MoveLeft();
        taken.insert(demo->posX);
    }
    EXPECT_EQ(taken, (std::set<float>{-21, 0, 21}));
    engine.Advance(2);
    EXPECT_LT(Vec3::Distance(demo->Owner().Position(), {-21, 1, 0}), 0.01f) << "the pivot follows the offset";
}

TEST_F(Viewer, AClickedObjectComesInFrontAndTheWheelHoldsItBetweenOneAndFiveMetres) {
    ClickAt(640, 360);
    ASSERT_TRUE(Inspected());
    EXPECT_EQ(demo->currentSelected.Get(), Inspected());
    EXPECT_EQ(box->Parent(), &demo->Owner());
    engine.Advance(2);
    EXPECT_LT(Vec3::Distance(box->LocalPosition(), {0, 0, 2.5f}), 0.01f);

    // The rows build on one another, starting at a depth of 2.5. A notch brings the object 0.5
    // nearer: 1 notch gives 2, 40 would give -18 and stop at 1, -3 lead back to 2.5, and -40 would
    // give 22.5 and stop at 5.
    const struct {
        float notches;
        float depth;
    } wheel[] = {{1, 2}, {40, 1}, {-3, 2.5f}, {-40, 5}};
    for (const auto& turn : wheel) {
        Input().AddScroll(turn.notches);
        engine.Frame(kFrame);
        EXPECT_EQ(Inspected()->depth, turn.depth) << turn.notches << " notches";
    }
    engine.Advance(2);
    EXPECT_LT(Vec3::Distance(box->LocalPosition(), {0, 0, 5}), 0.01f);

    // The right button sets the depth back to 2.5 and asks for the rotation to be reset, without
    // ending the inspection.
    ClickAt(640, 360, FrameInput::MouseButton::Right);
    EXPECT_EQ(Inspected()->depth, 2.5f);
    EXPECT_TRUE(Inspected()->reset);
    Selected* same = Inspected();
    ClickAt(640, 360);
    EXPECT_EQ(Inspected(), same) << "clicking the object inspected changes nothing";
    EXPECT_EQ(demo->currentSelected.Get(), same);
}

TEST_F(Viewer, ReleasedItFliesHomeAndItsSelectionGoesFiveSecondsLater) {
    ClickAt(640, 360);
    engine.Advance(1);
    ClickAt(5, 5);  // the sky: nothing there
    ASSERT_TRUE(Inspected());
    EXPECT_FALSE(Inspected()->isSelected);
    EXPECT_EQ(box->Parent(), engine.ActiveScene().Find("Shelf"));
    EXPECT_EQ(demo->currentSelected.Get(), nullptr);
    // 4.5 s after the release the box is home but still has its Selected; the further second
    // passes the 5 s mark at which it is removed.
    engine.Advance(4.5f);
    EXPECT_LT(Vec3::Distance(box->Position(), {0, 1, 10}), 0.01f);
    ASSERT_TRUE(Inspected());
    engine.Advance(1);
    EXPECT_EQ(Inspected(), nullptr);
    EXPECT_EQ(engine.ActiveScene().Find("Box"), box) << "the object stays";
}

TEST_F(Viewer, TheSteeringTurnsATurnedBodyBackToWhereItStarted) {
    Quat start = box->Rotation();
    // Added by hand and before the box is turned, because the rotation it has at this moment is
    // the one to come back to.
    Selected& selected = box->Add<Selected>();
    RigidBody& body = *box->Get<RigidBody>();
    // 2.2 radians are about 126 degrees. Together with the spin given below, the steering has to
    // undo a large turn and an existing motion.
    box->SetRotation(Quat::AxisAngle(Vec3{1, 2, 0.5f}, 2.2f) * start);
    engine.Frame(kFrame);
    body.SetAngularVelocity({0, 3, 1});
    selected.reset = true;
    ASSERT_GT(DegreesBetween(box->Rotation(), start), 90);
    engine.Advance(3);
    EXPECT_LT(DegreesBetween(box->Rotation(), start), 0.5f);
    EXPECT_LT(body.AngularVelocity().Length(), 0.05f);
}

}  // namespace carlot::testing
