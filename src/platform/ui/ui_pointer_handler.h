#pragma once
// What a component implements to receive the pointer from the ui_system. Positions and
// deltas are reference pixels (see ui_canvas.h), exactly as the host reported them.
//
// The topmost element hit by a press takes it; the reports go to the components of that
// element, or of its nearest ancestor that has any handler, in component order:
//   press   -> on_pointer_press(position)
//   move    -> on_pointer_drag(movement since the previous report), while held
//   release -> on_pointer_release(position), then on_pointer_click() when the release is
//              over an element that leads to the same handler object.
// Drags and the release keep going to the element that took the press, wherever the
// pointer goes. A handler that leaves drags alone (receives_drags false, as buttons do)
// lets them go on to the next ancestor that takes them, so a list can be scrolled by
// dragging its buttons.
#include "platform/runtime/math.h"

namespace bl {

class ui_pointer_handler {
public:
    virtual ~ui_pointer_handler() = default;
    virtual void on_pointer_press(vec2 pos) { (void)pos; }
    virtual void on_pointer_release(vec2 pos) { (void)pos; }
    virtual void on_pointer_drag(vec2 delta) { (void)delta; }
    virtual void on_pointer_click() {}
    virtual bool receives_drags() const { return true; }
};

} // namespace bl
