/*
 * Lets the player pick objects with the mouse and slide the viewing pivot sideways. A click casts
 * a ray and ends in SelectObject or UnselectObject, which hand the object over to its Selected
 * component through isSelected, reset, timer and depth; that component does the moving. The arrow
 * keys only change posX, and OnFrame eases the pivot toward it.
 */
#include "viewers/Demo.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/FrameInput.h"
#include "platform/math/Smoothing.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/visuals/Camera.h"

namespace carlot {

CARLOT_REFLECT(Demo, FIELD(deltaMove), FIELD(minPosX), FIELD(maxPosX), FIELD(posX), FIELD(initPosition),
               FIELD(currentSelected), FIELD(positionVelocity), OP(MoveLeft), OP(MoveRight), OP(SelectObject),
               OP(UnselectObject));

namespace {
// Limits set the wrong way round from the console hold the pivot at maxPosX rather than failing.
float Limited(float value, float low, float high) {
    return std::min(std::max(value, low), high);
}
}  // namespace

void Demo::OnFirstFrame() {
    initPosition = Owner().Position();
}

void Demo::OnFrame() {
    Engine& engine = GetEngine();
    const FrameInput& input = engine.Service<FrameInput>();
    if (input.Pressed(FrameInput::MouseButton::Left)) {
        // The ray goes from the camera on screen through the pointer; without a camera nothing is on screen to click.
        if (Camera* camera = Camera::Rendering(engine)) {
            Vec3 from = camera->Owner().Position();
            // The pointer is passed as a fraction of the window, so 960 of 1920 is 0.5, together
            // with the aspect ratio.
            Vec3 way = camera->DirectionThrough(input.PointerX() / input.ScreenWidth(),
                                                input.PointerY() / input.ScreenHeight(),
                                                input.ScreenWidth() / input.ScreenHeight());
            auto hit = engine.Service<PhysicsWorld>().Raycast(from, way, kClickReach, true);
            if (hit && hit->Object)
                SelectObject(hit->Object);
            else
                UnselectObject();
        }
    }
    if (input.Pressed(FrameInput::Key::LeftArrow)) MoveLeft();
    if (input.Pressed(FrameInput::Key::RightArrow)) MoveRight();
    SceneObject& pivot = Owner();
    // The goal is always measured from the starting position along the world's x axis, so repeated
    // steps do not add up errors. positionVelocity carries the easing from frame to frame.
    pivot.SetPosition(SmoothApproach(pivot.Position(), initPosition + Vec3::Right() * posX, positionVelocity,
                                     kMoveSmoothTime, kNoSpeedCap, Clock().DeltaTime));
}

void Demo::MoveLeft() {
    // At -21 a further step would give -42 and is held at -21.
    posX = Limited(posX - deltaMove, minPosX, maxPosX);
}

void Demo::MoveRight() {
    posX = Limited(posX + deltaMove, minPosX, maxPosX);
}

void Demo::SelectObject(Ref<SceneObject> target) {
    SceneObject* object = target.Get();
    if (!object) return;
    // An object still flying back has its component already. Reusing it keeps the original home
    // instead of recording a point in mid-flight.
    Selected* selected = object->Get<Selected>();
    if (!selected) selected = &object->Add<Selected>();
    if (selected == currentSelected.Get()) return;
    // Must come before the assignment below, since it releases whatever currentSelected refers to
    // and then clears it.
    UnselectObject();
    currentSelected = selected->SelfAs<Selected>();
    // Selected places the object in its parent's local space, so the pivot has to be the parent.
    object->SetParent(&Owner(), true);
    // An earlier release may have left time on it, which would shorten the next return flight.
    selected->timer = 0;
    selected->isSelected = true;
}

void Demo::UnselectObject() {
    Selected* selected = currentSelected.Get();
    if (!selected) return;
    selected->Owner().SetParent(selected->initParent.Get(), true);
    selected->isSelected = false;
    selected->reset = true;
    selected->depth = Selected::kDefaultDepth;
    currentSelected = {};
}

}  // namespace carlot
