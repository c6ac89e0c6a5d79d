#include "platform/ui/ui_rect.h"

#include "platform/ui/ui_canvas.h"

namespace bl {

pixel_rect ui_rect::place_in(pixel_rect parent) const {
    const float w = parent.width(), h = parent.height();
    return {parent.x0 + anchor_min.x * w + offset_min.x, parent.y0 + anchor_min.y * h + offset_min.y,
            parent.x0 + anchor_max.x * w + offset_max.x, parent.y0 + anchor_max.y * h + offset_max.y};
}

pixel_rect ui_rect::rect_of(const game_object& o) {
    if (o.get_component<ui_canvas>()) return ui_canvas::reference_rect();
    const pixel_rect parent = o.parent() ? rect_of(*o.parent()) : ui_canvas::reference_rect();
    const ui_rect* own = o.get_component<ui_rect>();
    return own ? own->place_in(parent) : parent;
}

} // namespace bl
