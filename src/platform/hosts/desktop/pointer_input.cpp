/*
 * Folds mouse and finger events into a single press, move and release sequence for the UI. The
 * event switch filters by device, button and finger, then the three helpers check `held_by_`, so
 * the UI gets moves and a release only from the device whose press it got.
 */
#include "platform/hosts/desktop/pointer_input.h"

#include <SDL.h>

#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

// The fit is worked out from the window size on each event, so a resize in mid-press takes effect
// with the next one.
vec2 reference(vec2 window_pos, vec2 window_size) { return screen_fit::for_window(window_size).to_reference(window_pos); }

vec2 mouse_pos(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// Finger positions come as fractions of the window.
vec2 finger_pos(const SDL_TouchFingerEvent& f, vec2 window_size) { return {f.x * window_size.x, f.y * window_size.y}; }

} // namespace

void pointer_input::press(holder by, vec2 window_pos, vec2 window_size) {
    if (held_by_ != holder::none) return;
    held_by_ = by;
    ui_.press(reference(window_pos, window_size));
}

void pointer_input::move(holder by, vec2 window_pos, vec2 window_size) {
    if (held_by_ == by) ui_.move(reference(window_pos, window_size));
}

void pointer_input::release(holder by, vec2 window_pos, vec2 window_size) {
    if (held_by_ != by) return;
    // The hold is freed before the UI hears of the release, so the pointer is already open to a
    // new press during that call.
    held_by_ = holder::none;
    ui_.release(reference(window_pos, window_size));
}

void pointer_input::handle(const SDL_Event& e, vec2 window_size) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // SDL marks mouse events it makes from touches with this id. Without the test one touch
        // would arrive as both mouse and finger.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            press(holder::mouse, mouse_pos(e.button.x, e.button.y), window_size);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) move(holder::mouse, mouse_pos(e.motion.x, e.motion.y), window_size);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            release(holder::mouse, mouse_pos(e.button.x, e.button.y), window_size);
        break;
    case SDL_FINGERDOWN:
        // A new finger is adopted only while the pointer is free, so a second finger cannot
        // replace the one being followed. The id stays after the release, but a stale one does
        // nothing, as `held_by_` no longer says finger.
        if (held_by_ == holder::none) finger_ = e.tfinger.fingerId;
        if (e.tfinger.fingerId == finger_) press(holder::finger, finger_pos(e.tfinger, window_size), window_size);
        break;
    case SDL_FINGERMOTION:
        if (e.tfinger.fingerId == finger_) move(holder::finger, finger_pos(e.tfinger, window_size), window_size);
        break;
    case SDL_FINGERUP:
        if (e.tfinger.fingerId == finger_) release(holder::finger, finger_pos(e.tfinger, window_size), window_size);
        break;
    default: break;
    }
}

} // namespace bl
