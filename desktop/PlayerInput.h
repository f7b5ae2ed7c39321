#pragma once

#include "desktop/InputMapper.h"
#include "platform/core/Ref.h"

union SDL_Event;
struct _SDL_GameController;

namespace carlot {

class CarController;
class Engine;
class Walker;

// Feeds the player's keyboard, mouse and game controller to whatever the player controls now: the car being
// driven, else the walker on. Inputs are set every frame and cleared when control moves on (getting out of a car
// never leaves its pedal down).
class PlayerInput {
public:
    PlayerInput() = default;
    ~PlayerInput();
    PlayerInput(const PlayerInput&) = delete;
    PlayerInput& operator=(const PlayerInput&) = delete;

    void OpenFirstController();
    // Mouse motion (while the pointer is taken for looking) and controllers coming and going.
    void HandleEvent(const SDL_Event& event, bool lookCaptured);
    // The player's keys as bound; `keyboard` false while a text field or a panel takes the keys. Returns true when
    // a walker is on (it can use the mouse).
    bool Apply(Engine& engine, const LookSettings& look, const KeyBindings& keys, bool keyboard, float realSeconds);
    // While the HUD has a slider selected, Left and Right move it and neither steer nor walk (A and D still do).
    void LeaveSideArrowsToHud(bool toHud) { m_sideArrowsToHud = toHud; }
    void ReleaseAll();    ///< the window lost focus: nothing stays pressed
    bool StartPressed();  ///< the controller's Start, since last asked (the pause menu)

private:
    InputState Read(const KeyBindings& keys, bool keyboard, bool driving) const;

    _SDL_GameController* m_pad = nullptr;
    float m_mouseX = 0, m_mouseY = 0;
    bool m_start = false;
    bool m_sideArrowsToHud = false;
    Ref<CarController> m_car;
    Ref<Walker> m_walker;
};

}  // namespace carlot
