#include "platform/ui/ui_rect.h"

#include <algorithm>

#include "platform/ui/ui_canvas.h"

namespace bl {

pixel_rect ui_rect::place_in(pixel_rect parent) const {
    const float w = parent.width(), h = parent.height();
    return {parent.x0 + anchor_min.x * w + offset_min.x, parent.y0 + anchor_min.y * h + offset_min.y,
            parent.x0 + anchor_max.x * w + offset_max.x, parent.y0 + anchor_max.y * h + offset_max.y};
}

namespace {

// An element's layout rectangle (where its anchors and offsets put it inside its parent's
// layout rectangle) and the map from layout space to the screen that the scales of it and its
// ancestors make: each object scales its subtree about the centre of its own rectangle, so a
// popup growing from 0.6 to 1 grows from its middle, children and all.
struct ui_frame {
    pixel_rect layout;
    vec2 scale{1, 1};
    vec2 shift{0, 0};
    vec2 apply(vec2 p) const { return {p.x * scale.x + shift.x, p.y * scale.y + shift.y}; }
};

ui_frame frame_of(const game_object& o) {
    if (o.get_component<ui_canvas>()) return {ui_canvas::reference_rect()};
    const ui_frame parent = o.parent() ? frame_of(*o.parent()) : ui_frame{ui_canvas::reference_rect()};
    const ui_rect* own = o.get_component<ui_rect>();
    ui_frame f = parent;
    f.layout = own ? own->place_in(parent.layout) : parent.layout;
    const vec3 s = o.local_scale();
    if (s.x == 1 && s.y == 1) return f;
    // Parent map after p -> c + s (p - c).
    const vec2 c{(f.layout.x0 + f.layout.x1) / 2, (f.layout.y0 + f.layout.y1) / 2};
    const vec2 local_shift{c.x - s.x * c.x, c.y - s.y * c.y};
    f.scale = {parent.scale.x * s.x, parent.scale.y * s.y};
    f.shift = parent.apply(local_shift);
    return f;
}

} // namespace

pixel_rect ui_rect::rect_of(const game_object& o) {
    if (const ui_rect* own = o.get_component<ui_rect>(); own && own->fill_window) return ui_canvas::window_rect_of(o);
    const ui_frame f = frame_of(o);
    const vec2 a = f.apply({f.layout.x0, f.layout.y0}), b = f.apply({f.layout.x1, f.layout.y1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

} // namespace bl
