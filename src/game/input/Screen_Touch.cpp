/*
 * Each handler looks up GDG::Input_Control at the moment of its event, so a touch that arrives
 * while none is set is dropped.
 */
#include "input/Screen_Touch.h"

#include "frame/GDG.h"
#include "input/Input_Control.h"

void Screen_Touch::on_pointer_press(bl::vec2 pos) {
    if (GDG::Input_Control) GDG::Input_Control->On_Pointer_Down(pos);
}

void Screen_Touch::on_pointer_release(bl::vec2 pos) {
    if (GDG::Input_Control) GDG::Input_Control->On_Pointer_Up(pos);
}

void Screen_Touch::on_pointer_drag(bl::vec2 delta) {
    if (GDG::Input_Control) GDG::Input_Control->On_Drag(delta);
}
