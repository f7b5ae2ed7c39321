/*
 * Checks the pitch limits and the fading momentum of a camera that orbits a target. The fixture
 * puts the script on an eye object, points it at a car and runs one frame before a test reads the
 * script's state. Drags go in through the FrameInput service and take effect when the engine runs
 * a frame, while the momentum test writes the velocities directly.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "tests/platform/RuntimeFixture.h"
#include "viewers/BikeRotationScript.h"

namespace carlot::testing {

namespace {

constexpr float kFrame = 1.0f / 60;

// An orbit camera around a car standing at (0, 0.6, 5), starting 15 degrees above it.
class Orbit : public ::testing::Test {
protected:
    Orbit() : engine(QuietOptions()) {
        engine.RegisterScene("Orbit", [](Scene& scene) {
            SceneObject& car = scene.Create("Car");
            car.SetPosition({0, 0.6f, 5});
            SceneObject& eye = scene.Create("Eye");
            // A positive pitch tips the view down, so the eye starts above the car; the script
            // takes its starting rotationXAxis from this rotation.
            eye.SetRotation(Quat::Euler(15, 0, 0));
            eye.Add<BikeRotationScript>().target = car.SelfRef();
        });
        engine.LoadSceneNow("Orbit");
        engine.Frame(kFrame);
        view = engine.ActiveScene().FindComponent<BikeRotationScript>();
    }

    // The mouse dragged `points` down the screen every frame, for `frames` frames.
    void DragDown(float points, int frames) {
        FrameInput& input = engine.Service<FrameInput>();
        input.SetButton(FrameInput::MouseButton::Left, true);
        for (int i = 0; i < frames; ++i) {
            // The pointer stays at one spot and just the movement per frame is fed in. Negative
            // points raise rotationXAxis, positive ones lower it.
            input.MovePointer(640, 360, 0, points);
            engine.Frame(kFrame);
        }
        input.SetButton(FrameInput::MouseButton::Left, false);
    }

    Engine engine;
    BikeRotationScript* view = nullptr;
};

}  // namespace

TEST_F(Orbit, DraggingFarHoldsThePitchAtItsLimits) {
    EXPECT_NEAR(view->rotationXAxis, 15, 0.01f);
    // 120 frames of 40 points are 4800 points, far more than the 65 degrees up to the limit need,
    // so the pitch must end exactly on 80.
    DragDown(-40, 120);
    EXPECT_EQ(view->rotationXAxis, 80);
    SceneObject& eye = view->Owner();
    EXPECT_NEAR(eye.Rotation().EulerDegrees().x, 80, 0.01f);
    EXPECT_NEAR(Vec3::Distance(eye.Position(), {0, 0.6f, 5}), view->dtextance, 0.001f);
    // Twice as many frames, because the way from 80 down to -20 is longer.
    DragDown(40, 240);
    EXPECT_EQ(view->rotationXAxis, -20);
    EXPECT_LT(eye.Position().y, 0.6f) << "looking up at the car from below its middle";
}

TEST_F(Orbit, MomentumDiesAwayAtSmoothTimeTimesTheFrame) {
    // The share left is 1 - 2 * frame, but not below 0: 1/60 s leaves 29/30, turning 3 into 2.9,
    // and 0.5 s leaves nothing. At 0.75 s the formula gives -0.5, which would reverse the motion,
    // so 0 is expected. The velocities are set again for each case because the frame before has
    // changed them.
    const struct {
        float frame;
        float left;  ///< the share of the momentum left after the frame
    } cases[] = {{1.0f / 60, 29.0f / 30}, {0.5f, 0}, {0.75f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        view->velocityX = 3;
        view->velocityY = 1.5f;
        engine.Frame(c.frame);
        EXPECT_FLOAT_EQ(view->velocityX, 3 * c.left);
        EXPECT_FLOAT_EQ(view->velocityY, 1.5f * c.left);
    }
}

}  // namespace carlot::testing
