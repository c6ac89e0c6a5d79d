/*
 * Turns the canvas's touch and mouse events into a single stream of press, move and release calls
 * on the UI. listen() registers static callbacks that recover the object from their user pointer
 * and hand over to touch() or mouse(). Those two share followed_touch_ and mouse_held_, and each
 * checks both before a press, so a finger and the mouse are never down together.
 */
#include "platform/hosts/web/web_pointer.h"

#include "platform/hosts/web/web_canvas.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

constexpr short main_button = 0;
// A bit in the event's `buttons` mask, unlike main_button, which is an index: with main and
// secondary held, buttons is 3 and 3 & 1 is still nonzero.
constexpr unsigned short main_button_held = 1;

vec2 css_position(long x, long y) { return {static_cast<float>(x), static_cast<float>(y)}; }

} // namespace

// The browser keeps `this` as a bare pointer, so the object must neither move nor be destroyed
// while events can arrive.
void web_pointer::listen() {
    const char* target = web_canvas::selector;
    emscripten_set_touchstart_callback(target, this, EM_FALSE, &web_pointer::on_touch);
    emscripten_set_touchmove_callback(target, this, EM_FALSE, &web_pointer::on_touch);
    emscripten_set_touchend_callback(target, this, EM_FALSE, &web_pointer::on_touch);
    emscripten_set_touchcancel_callback(target, this, EM_FALSE, &web_pointer::on_touch);
    emscripten_set_mousedown_callback(target, this, EM_FALSE, &web_pointer::on_mouse);
    emscripten_set_mousemove_callback(target, this, EM_FALSE, &web_pointer::on_mouse);
    emscripten_set_mouseup_callback(target, this, EM_FALSE, &web_pointer::on_mouse);
    emscripten_set_click_callback(target, this, EM_FALSE, &web_pointer::on_mouse);
}

int web_pointer::on_touch(int type, const EmscriptenTouchEvent* event, void* self) {
    static_cast<web_pointer*>(self)->touch(type, *event);
    return EM_TRUE;
}

int web_pointer::on_mouse(int type, const EmscriptenMouseEvent* event, void* self) {
    static_cast<web_pointer*>(self)->mouse(type, *event);
    return EM_TRUE;
}

void web_pointer::touch(int type, const EmscriptenTouchEvent& event) {
    for (int i = 0; i < event.numTouches; ++i) {
        const EmscriptenTouchPoint& point = event.touches[i];
        // When another finger lifts, the followed one is still listed but unchanged; without this
        // skip it would be released too.
        if (!point.isChanged) continue;
        const vec2 pos = to_reference(css_position(point.targetX, point.targetY));
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (followed_touch_ != no_touch || mouse_held_) continue;
            followed_touch_ = point.identifier;
            ui_.press(pos);
        } else if (point.identifier == followed_touch_) {
            if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                ui_.move(pos);
            } else {
                // Reached by touchend and touchcancel alike, so a cancelled touch still gives the
                // UI its release.
                ui_.release(pos);
                followed_touch_ = no_touch;
            }
        }
    }
    // Runs after the loop, so the UI has its release first; a cancelled touch does not count as a
    // gesture.
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) gesture_ended();
}

void web_pointer::mouse(int type, const EmscriptenMouseEvent& event) {
    const vec2 pos = to_reference(css_position(event.targetX, event.targetY));
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        if (event.button != main_button || mouse_held_ || followed_touch_ != no_touch) return;
        mouse_held_ = true;
        ui_.press(pos);
        return;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (!mouse_held_) return;
        // The button came up outside the page, where no mouseup reached us.
        if (!(event.buttons & main_button_held)) {
            mouse_held_ = false;
            ui_.release(pos);
            return;
        }
        ui_.move(pos);
        return;
    case EMSCRIPTEN_EVENT_MOUSEUP:
        if (event.button == main_button && mouse_held_) {
            mouse_held_ = false;
            ui_.release(pos);
        }
        gesture_ended();
        return;
    default: // click
        gesture_ended();
        return;
    }
}

void web_pointer::gesture_ended() const {
    if (on_gesture) on_gesture();
}

vec2 web_pointer::to_reference(vec2 css_pos) const {
    return screen_fit::for_window(canvas_.css_size()).to_reference(css_pos);
}

} // namespace bl
