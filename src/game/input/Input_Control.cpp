#include "input/Input_Control.h"

#include "input/Joystick_Control.h"

// The three lists exist, empty, from construction: clearing them here would drop the
// subscriptions of a control created before this one.
void Input_Control::awake() {
    Joystick_Control = object().get_component<::Joystick_Control>();
    if (Joystick_Control) Joystick_Control->Init();
}

void Input_Control::On_Pointer_Down(bl::vec2 pos) {
    if (!Input_Enabled) return;
    Pointer_Position = pos;
    Pointer_Down_Listeners.call(pos);
    Pointer_Down = true;
}

void Input_Control::On_Pointer_Up(bl::vec2 pos) {
    // Dropped while input is disabled. While it is enabled, a release is forwarded even when its
    // press was not (the press came while input was disabled).
    if (!Input_Enabled) return;
    Pointer_Up_Listeners.call(pos);
    Pointer_Down = false;
}

void Input_Control::On_Drag(bl::vec2 delta) {
    if (!Input_Enabled) return;
    Pointer_Position += delta;
    Drag_Listeners.call(delta);
}

void Input_Control::Disable_Input() {
    if (Pointer_Down) On_Pointer_Up(Pointer_Position);
    Input_Enabled = false;
}
