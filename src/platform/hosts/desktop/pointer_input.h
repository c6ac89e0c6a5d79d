#pragma once
// Mouse and touch events of the window become the one pointer the UI routes, in reference
// pixels (see ui_canvas.h): a press, moves while held, a release.
//
// The left mouse button and the first finger down each drive the pointer; while one of them
// holds it, the other is ignored, as are further fingers. SDL's mouse events made up from
// touches are dropped, so a touch is not reported twice.
#include <cstdint>
#include <optional>

#include "platform/runtime/math.h"

union SDL_Event;

namespace bl {

class ui_system;

class pointer_input {
public:
    explicit pointer_input(ui_system& ui) : ui_(ui) {}

    // Feeds one window event; `window_size` in window coordinates. Other events are ignored.
    void handle(const SDL_Event& event, vec2 window_size);

private:
    enum class holder { none, mouse, finger };
    void press(holder by, vec2 window_pos, vec2 window_size);
    void move(holder by, vec2 window_pos, vec2 window_size);
    void release(holder by, vec2 window_pos, vec2 window_size);

    ui_system& ui_;
    holder held_by_ = holder::none;
    std::int64_t finger_ = 0;
};

} // namespace bl
