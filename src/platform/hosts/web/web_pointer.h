#pragma once
// Touches and the mouse on the game canvas become the UI's pointer reports (press, move,
// release) in reference pixels of the 1080 x 1920 screen, through the same screen fit the
// renderer draws with. One finger is followed at a time: the first to touch down, until it
// lifts or the browser cancels it; other fingers are ignored meanwhile. The mouse stands in
// for a finger on desktop browsers while its main button is held.
//
// Touch events are consumed (preventDefault), so the browser neither scrolls nor zooms nor
// sends its imitation mouse events after them.
#include <emscripten/html5.h>

#include "platform/runtime/callback.h"
#include "platform/runtime/math.h"

namespace bl {

class ui_system;
class web_canvas;

class web_pointer {
public:
    web_pointer(ui_system& ui, const web_canvas& canvas) : ui_(ui), canvas_(canvas) {}

    // Called at the end of every touch, mouse button release and click, inside the browser's
    // event handler, where a page may start sound.
    callback on_gesture;

    // Registers the canvas's touch and mouse callbacks; they stay for the page's life.
    void listen();

private:
    static constexpr long no_touch = -1;

    static int on_touch(int type, const EmscriptenTouchEvent* event, void* self);
    static int on_mouse(int type, const EmscriptenMouseEvent* event, void* self);
    void touch(int type, const EmscriptenTouchEvent& event);
    void mouse(int type, const EmscriptenMouseEvent& event);
    void gesture_ended() const;
    vec2 to_reference(vec2 css_pos) const;

    ui_system& ui_;
    const web_canvas& canvas_;
    long followed_touch_ = no_touch;
    bool mouse_held_ = false;
};

} // namespace bl
