/*
 * Gathers mouse motion and Start presses from events, then once a frame reads keys and pad into
 * one InputState and hands it to the active car or, without one, to the first active walker.
 * Events should be handled before Apply, which uses up the motion gathered so far. The car and
 * walker of the last Apply are remembered, so their inputs can be zeroed when control changes or
 * focus is lost.
 */
#include "desktop/PlayerInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/vehicles/CarController.h"
#include "platform/vehicles/VehicleSettings.h"
#include "platform/vehicles/Walker.h"

namespace carlot {

namespace {

// Share of a stick's travel, from 0 to 1, that counts as rest.
constexpr float kDeadZone = 0.15f;

float StickValue(SDL_GameController* pad, SDL_GameControllerAxis axis) {
    // What lies beyond the dead zone is stretched back to 0..1, so the value starts from 0 at its
    // edge instead of jumping to 0.15. A raw 16384 is about 0.5 and gives (0.5 - 0.15) / 0.85,
    // about 0.41. The raw minimum of -32768 comes out just past -1, which the min cuts off.
    float v = static_cast<float>(SDL_GameControllerGetAxis(pad, axis)) / 32767.0f;
    float magnitude = std::abs(v);
    if (magnitude < kDeadZone) return 0;
    return std::copysign(std::min(1.0f, (magnitude - kDeadZone) / (1 - kDeadZone)), v);
}

}  // namespace

PlayerInput::~PlayerInput() {
    if (m_pad) SDL_GameControllerClose(m_pad);
}

void PlayerInput::OpenFirstController() {
    // Stops at the first controller that opens; with one already open the loop does nothing.
    for (int i = 0; i < SDL_NumJoysticks() && !m_pad; ++i)
        if (SDL_IsGameController(i)) m_pad = SDL_GameControllerOpen(i);
}

void PlayerInput::HandleEvent(const SDL_Event& event, bool lookCaptured) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            if (lookCaptured) {
                // Several motions can arrive between two frames, so they add up until Apply clears
                // them.
                m_mouseX += static_cast<float>(event.motion.xrel);
                m_mouseY += static_cast<float>(event.motion.yrel);
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!m_pad) OpenFirstController();
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // A removal event carries the joystick's instance id, not its device index, so it is
            // compared with the id of the open pad; other pads may go unnoticed.
            if (m_pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_pad)) == event.cdevice.which) {
                SDL_GameControllerClose(m_pad);
                // Must be null before the search below, which looks only while no pad is held.
                m_pad = nullptr;
                OpenFirstController();
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (event.cbutton.button == SDL_CONTROLLER_BUTTON_START) m_start = true;
            break;
        default:
            break;
    }
}

bool PlayerInput::StartPressed() {
    // Reading clears the press, so one push of the button is reported once.
    bool pressed = m_start;
    m_start = false;
    return pressed;
}

InputState PlayerInput::Read(const KeyBindings& keys, bool keyboard, bool driving) const {
    InputState in;
    if (keyboard) {
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        // SDL owns the key array, so the arrows are blanked in a copy.
        std::vector<std::uint8_t> held(state, state + count);
        if (m_sideArrowsToHud)
            for (SDL_Scancode arrow : {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT})
                if (arrow < count) held[arrow] = 0;
        in = InputMapper::FromKeys(keys, held, driving);
    }
    in.MouseX = m_mouseX;
    in.MouseY = m_mouseY;
    if (m_pad) {
        in.MoveX = StickValue(m_pad, SDL_CONTROLLER_AXIS_LEFTX);
        // SDL's stick axes grow downwards; the sign is turned so that up is positive.
        in.MoveY = -StickValue(m_pad, SDL_CONTROLLER_AXIS_LEFTY);
        in.LookX = StickValue(m_pad, SDL_CONTROLLER_AXIS_RIGHTX);
        in.LookY = -StickValue(m_pad, SDL_CONTROLLER_AXIS_RIGHTY);
        in.Accelerate = std::max(0.0f, StickValue(m_pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
        in.Decelerate = std::max(0.0f, StickValue(m_pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
        // Buttons are joined with the keys, so either device can hold the action.
        in.Run = in.Run || SDL_GameControllerGetButton(m_pad, SDL_CONTROLLER_BUTTON_LEFTSTICK);
        in.HandBrake = in.HandBrake || SDL_GameControllerGetButton(m_pad, SDL_CONTROLLER_BUTTON_A);
    }
    return in;
}

bool PlayerInput::Apply(Engine& engine, const LookSettings& look, const KeyBindings& keys, bool keyboard,
                        float realSeconds) {
    CarController* car = engine.Service<VehicleSettings>().ActivePlayerVehicle().Get();
    Walker* walker = nullptr;
    if (!car)
        for (Walker* w : engine.ActiveScene().FindComponents<Walker>())
            if (w->ActiveAndEnabled()) {
                walker = w;
                break;
            }

    // Control moved on: what the player held stays with them, not with the car or walker left behind.
    if (CarController* previous = m_car.Get(); previous && previous != car) {
        previous->Throttle = previous->Brake = previous->Steer = 0;
        previous->HandBrake = false;
    }
    if (Walker* previous = m_walker.Get(); previous && previous != walker) previous->SetInput(0, 0, false);
    m_car = car ? car->SelfAs<CarController>() : Ref<CarController>();
    m_walker = walker ? walker->SelfAs<Walker>() : Ref<Walker>();

    // Read comes before the motion is cleared, and the clearing happens even with nothing to
    // control, so old motion cannot turn a later walker.
    InputState in = Read(keys, keyboard, car != nullptr);
    m_mouseX = m_mouseY = 0;

    if (car) {
        DriveCommand d = InputMapper::Drive(in, car->SpeedKmh());
        car->Throttle = d.Throttle;
        car->Brake = d.Brake;
        car->Steer = d.Steer;
        car->HandBrake = d.HandBrake;
    } else if (walker) {
        WalkCommand w = InputMapper::Walk(in, look, realSeconds);
        walker->SetInput(w.Forward, w.Right, w.Run);
        if (w.Yaw != 0 || w.Pitch != 0) walker->Look(w.Yaw, w.Pitch);
    }
    return walker != nullptr;
}

void PlayerInput::ReleaseAll() {
    m_mouseX = m_mouseY = 0;
    // Acts on what the last Apply controlled; the next Apply sets the inputs afresh.
    if (CarController* car = m_car.Get()) {
        car->Throttle = car->Brake = car->Steer = 0;
        car->HandBrake = false;
    }
    if (Walker* walker = m_walker.Get()) walker->SetInput(0, 0, false);
}

}  // namespace carlot
