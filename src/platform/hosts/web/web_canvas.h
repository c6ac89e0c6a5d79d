#pragma once
// The page's game canvas (#canvas) and its WebGL 1 context. The page's style makes the canvas
// fill the window; its drawing buffer follows the CSS size times the device pixel ratio, so
// the game draws at the phone's own resolution and stays sharp after a resize, a rotation or
// a zoom.
#include "platform/runtime/math.h"

namespace bl {

class web_canvas {
public:
    static constexpr const char* selector = "#canvas";

    // Creates the context and makes it current. False when the browser has no WebGL 1
    // (after one log line); the page then shows its note.
    bool open();

    // Matches the drawing buffer to the canvas's CSS size and pixel ratio. Called before
    // each frame is drawn.
    void follow_size();

    // The drawing buffer's size in device pixels.
    vec2 buffer_size() const { return buffer_; }
    // The canvas's size in CSS pixels, the units pointer events arrive in.
    vec2 css_size() const { return css_; }

private:
    vec2 buffer_;
    vec2 css_;
};

} // namespace bl
