#pragma once
// An anchored rectangle, placed inside its parent's rectangle.
//
// The anchors are fractions of the parent rectangle (0 = its left or top edge, 1 = its
// right or bottom edge; y grows downwards like the rest of the UI): anchor_min places the
// top-left corner, anchor_max the bottom-right one. The offsets, in pixels, are then added
// to those corners. With the defaults the rectangle fills its parent; equal anchors with
// offsets give a fixed-size box pinned to a point of the parent:
//
//   anchor_min = anchor_max = {0.5, 1}, offset_min = {-150, -200}, offset_max = {150, -50}
//   -> a 300 x 150 box centred horizontally, 50 px above the bottom edge.
//
// An object without a ui_rect takes its parent's rectangle; a canvas is the whole
// reference screen. An element with fill_window covers the whole window instead, bars
// included, whatever its anchors, offsets and ancestors' scales say, while its children are
// still placed in the rectangle its anchors give: the dim or backdrop of a screen or popup
// leaves no band of the game showing on a screen of another shape, and the screen's
// content keeps its layout.
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/ui/pixel_rect.h"

namespace bl {

class ui_rect final : public component {
public:
    vec2 anchor_min{0, 0};
    vec2 anchor_max{1, 1};
    vec2 offset_min{0, 0};
    vec2 offset_max{0, 0};
    bool fill_window = false;

    // This rectangle placed inside `parent`.
    pixel_rect place_in(pixel_rect parent) const;
    // Where this element is on the reference screen.
    pixel_rect screen_rect() const { return rect_of(object()); }

    // The screen rectangle of any object of a UI tree, by the rules above.
    static pixel_rect rect_of(const game_object& o);
};

} // namespace bl
