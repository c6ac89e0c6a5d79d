#pragma once
// A floating virtual joystick with nothing drawn: the press point is the centre, the vector
// points from the centre to the finger, a dead zone around the centre counts as no
// movement, and a finger farther than the radius drags the centre along behind it.
// Subscribers receive the vector as a fraction of the radius (length 0, or between
// Dead_Zone / Joystick_Scale and 1), only when it has changed.
//
// It sits on the Input_Control's object, which initialises it; its input is the pointer
// streams of that control.
#include "input/Pointer_Listeners.h"
#include "platform/runtime/runtime.h"

namespace bl {
class type_registry;
}

class Joystick_Control final : public bl::component {
public:
    // Subscribes the joystick to GDG's Input_Control (called once, by its set-up).
    void Init();

    void Add_Joystick_Listener(Pointer_Callback callback) { Joystick_Listeners.add(callback); }
    void Remove_Joystick_Listener(Pointer_Callback callback) { Joystick_Listeners.remove(callback); }
    // The same, held by the subscriber's holder, as on Input_Control.
    void Add_Joystick_Listener(Pointer_Callback callback, bl::subscriptions& held) {
        held.add(Joystick_Listeners, callback);
    }

    void On_Pointer_Down(bl::vec2 pos);
    void On_Pointer_Up(bl::vec2 pos);
    void On_Drag(bl::vec2 delta);

    // The current joystick vector in pixels, after the dead zone and the cap.
    bl::vec2 Vector() const { return Current_Vector; }

protected:
    // Refuses a radius that cannot divide the vector (scene data), keeping the default.
    void awake() override;

private:
    friend void register_input_types(bl::type_registry& reg); // authors the two tunables

    bl::vec2 Apply_Filter(bl::vec2 vec);
    void Move_Joystick_Center(bl::vec2 cur_vec, bl::vec2 nor_vec);
    void Send_Joystick_Event();

    bl::vec2 Current_Vector;
    bl::vec2 Down_Pos;
    bl::vec2 Pointer_Pos;
    float Dead_Zone = 20;
    float Joystick_Scale = 100;
    bl::vec2 Prev_Vector;
    Pointer_Listeners Joystick_Listeners{Pointer_Listener_Rules};
};
