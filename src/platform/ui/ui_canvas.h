#pragma once
// The root of a UI tree. Everything below a canvas is laid out in reference pixels of a
// portrait phone screen, 1080 x 1920: origin at the top-left, x to the right, y DOWN.
// The hosts scale that screen into the window (screen_fit) and hand pointer positions to
// the UI already converted back to reference pixels.
//
// Draw order is the depth-first hierarchy order under the canvas: a later element is drawn
// on top of an earlier one and is hit first by the pointer. Canvases themselves come in
// ascending sort_order, and those of equal order in the order of their scenes (main scene
// first) and of their place in each scene: the main scene's screens and popups stay above
// the HUD a level brings along by giving their canvas the higher order.
//
// A window of another shape than the reference screen shows more of the reference plane
// than the screen itself (bars beside it or above and below it); window_rect_of gives that
// whole visible part, where full-window layers (ui_rect::fill_window) lie.
#include "platform/runtime/component.h"
#include "platform/ui/pixel_rect.h"

namespace bl {

class ui_canvas final : public component {
public:
    int sort_order = 0;

    static constexpr float reference_width = 1080;
    static constexpr float reference_height = 1920;
    static constexpr pixel_rect reference_rect() { return {0, 0, reference_width, reference_height}; }

    // The part of the reference plane the window of o's world shows (ui_system's window
    // size); the reference screen itself when o is in no world or the size was never set.
    static pixel_rect window_rect_of(const game_object& o);

protected:
    // The ui_system walks the trees of the enabled canvases.
    void on_enable() override;
    void on_disable() override;
};

// How the reference screen sits in a window of another size: scaled uniformly to fit and
// centred, with bars on the two sides that are too long. The renderer and the hosts share
// this one mapping so that what is drawn and what is touched agree.
struct screen_fit {
    float scale = 1;
    vec2 origin; // window pixels of the reference screen's top-left corner

    static screen_fit for_window(vec2 window_size);
    vec2 to_reference(vec2 window_pos) const { return (window_pos - origin) / scale; }
    vec2 to_window(vec2 reference_pos) const { return reference_pos * scale + origin; }
    // The whole window of `window_size`, in reference pixels.
    pixel_rect window_in_reference(vec2 window_size) const;
};

} // namespace bl
