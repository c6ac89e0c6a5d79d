#pragma once
// The page's game canvas (#canvas) and its WebGL 1 context. The page's style makes the canvas
// fill the window; its drawing buffer follows the CSS size times the device pixel ratio (at
// most 2), so the game draws sharp at the phone's resolution and stays so after a resize, a
// rotation or a zoom.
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

    // A phone may take the context away (to reclaim GPU memory while the page is in the
    // background) and give it back empty: while lost nothing can be drawn, and once it is back
    // everything made on it must be made again.
    bool lost() const { return lost_; }
    // True once after the context came back.
    bool take_restored();

private:
    static int on_lost(int type, const void* reserved, void* self);
    static int on_restored(int type, const void* reserved, void* self);

    vec2 buffer_;
    vec2 css_;
    bool lost_ = false;
    bool restored_ = false;
};

} // namespace bl
