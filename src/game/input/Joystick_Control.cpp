/*
 * Turns pointer positions and drags into a filtered vector and sends it on when it has changed. A
 * press puts centre and finger on the same point, each drag moves the finger and recomputes the
 * vector, and a release zeroes it; drag and release both end in Send_Joystick_Event.
 */
#include "input/Joystick_Control.h"

#include <string>

#include "frame/GDG.h"
#include "input/Input_Control.h"
#include "platform/services/debug_log.h"

namespace {
// The square of 1e-5 in single precision: changes smaller than that are not reported.
constexpr float Send_Threshold_Sqr = 9.99999944e-11f;
} // namespace

void Joystick_Control::awake() {
    // Testing for above 0 also sends a NaN radius to the default.
    if (Joystick_Scale > 0) return;
    bl::debug_log(object().path() + ": Joystick_Control: Joystick_Scale must be above 0, got " +
                  std::to_string(Joystick_Scale) + "; using 100");
    Joystick_Scale = 100;
}

void Joystick_Control::Init() {
    Input_Control* input = GDG::Input_Control;
    if (!input) return;
    input->Add_Pointer_Down_Listener(Pointer_Callback::bind<&Joystick_Control::On_Pointer_Down>(this));
    input->Add_Pointer_Up_Listener(Pointer_Callback::bind<&Joystick_Control::On_Pointer_Up>(this));
    input->Add_Drag_Listener(Pointer_Callback::bind<&Joystick_Control::On_Drag>(this));
}

void Joystick_Control::On_Pointer_Down(bl::vec2 pos) {
    // Nothing is reset or sent: the next report is whatever differs from the last one sent.
    Down_Pos = pos;
    Pointer_Pos = pos;
}

void Joystick_Control::On_Pointer_Up(bl::vec2 pos) {
    (void)pos;
    Current_Vector = {};
    Send_Joystick_Event();
}

void Joystick_Control::On_Drag(bl::vec2 delta) {
    Current_Vector = (Pointer_Pos + delta) - Down_Pos;
    Pointer_Pos = Pointer_Pos + delta;
    Current_Vector = Apply_Filter(Current_Vector);
    Send_Joystick_Event();
}

bl::vec2 Joystick_Control::Apply_Filter(bl::vec2 vec) {
    const float sqr = vec.sqr_length();
    if (sqr < Dead_Zone * Dead_Zone) return {};
    if (sqr > Joystick_Scale * Joystick_Scale) {
        // With radius 100, a finger 150 right of the centre gives (100, 0) and the centre moves 50
        // right. Dragging back 20 then gives 80 at once, with no slack to undo first.
        const bl::vec2 capped = vec / vec.length() * Joystick_Scale;
        Move_Joystick_Center(vec, capped);
        return capped;
    }
    return vec;
}

void Joystick_Control::Move_Joystick_Center(bl::vec2 cur_vec, bl::vec2 nor_vec) { Down_Pos += cur_vec - nor_vec; }

void Joystick_Control::Send_Joystick_Event() {
    // Compared with the last vector sent, not the last computed, so tiny changes add up until they
    // are reported.
    if ((Current_Vector - Prev_Vector).sqr_length() < Send_Threshold_Sqr) return;
    Prev_Vector = Current_Vector;
    Joystick_Listeners.call(Current_Vector / Joystick_Scale);
}
