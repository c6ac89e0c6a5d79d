#pragma once
// The one dispatcher of touch input, in the main scene: Screen_Touch hands it the UI's
// press, release and drag reports, and it fans them out to three listener lists (pointer
// down, pointer up, drag) while input is enabled. Positions and deltas are passed on
// unchanged, in the UI's reference pixels.
//
// Disabling input while a finger is down first releases that finger at its tracked
// position (the press plus every drag since), so every listener that saw a pointer-down
// also sees a pointer-up. Enabling input replays nothing.
#include "input/Pointer_Listeners.h"
#include "platform/runtime/runtime.h"

class Joystick_Control;

class Input_Control final : public bl::component {
public:
    // The joystick on the same object, found at set-up; not authored.
    ::Joystick_Control* Joystick_Control = nullptr;

    void Add_Pointer_Down_Listener(Pointer_Callback callback) { Pointer_Down_Listeners.add(callback); }
    void Add_Pointer_Up_Listener(Pointer_Callback callback) { Pointer_Up_Listeners.add(callback); }
    void Add_Drag_Listener(Pointer_Callback callback) { Drag_Listeners.add(callback); }
    void Remove_Pointer_Down_Listener(Pointer_Callback callback) { Pointer_Down_Listeners.remove(callback); }
    void Remove_Pointer_Up_Listener(Pointer_Callback callback) { Pointer_Up_Listeners.remove(callback); }
    void Remove_Drag_Listener(Pointer_Callback callback) { Drag_Listeners.remove(callback); }
    // The same, held by the subscriber's holder, which removes the callback again when the
    // subscriber is disabled or destroyed.
    void Add_Pointer_Down_Listener(Pointer_Callback callback, bl::subscriptions& held) {
        held.add(Pointer_Down_Listeners, callback);
    }
    void Add_Pointer_Up_Listener(Pointer_Callback callback, bl::subscriptions& held) {
        held.add(Pointer_Up_Listeners, callback);
    }
    void Add_Drag_Listener(Pointer_Callback callback, bl::subscriptions& held) { held.add(Drag_Listeners, callback); }

    void On_Pointer_Down(bl::vec2 pos);
    void On_Pointer_Up(bl::vec2 pos);
    void On_Drag(bl::vec2 delta);

    void Enable_Input() { Input_Enabled = true; }
    void Disable_Input();

protected:
    // Finds and initialises the joystick; GDG already refers to this control by then.
    void awake() override;

private:
    bool Input_Enabled = true;
    Pointer_Listeners Pointer_Down_Listeners{Pointer_Listener_Rules};
    Pointer_Listeners Pointer_Up_Listeners{Pointer_Listener_Rules};
    Pointer_Listeners Drag_Listeners{Pointer_Listener_Rules};
    bl::vec2 Pointer_Position;
    bool Pointer_Down = false;
};
