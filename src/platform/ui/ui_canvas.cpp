/*
 * Enabled canvases register with their world's ui_system, and screen_fit maps between window
 * pixels and the reference screen.
 */
#include "platform/ui/ui_canvas.h"

#include <algorithm>

#include "platform/runtime/world.h"
#include "platform/ui/ui_system.h"

namespace bl {

void ui_canvas::on_enable() {
    if (ui_system* ui = ui_system::of(owner_world())) ui->add_canvas(*this);
}

void ui_canvas::on_disable() {
    if (ui_system* ui = ui_system::of(owner_world())) ui->remove_canvas(*this);
}

screen_fit screen_fit::for_window(vec2 window_size) {
    // The smaller ratio lets the whole screen fit: a 1920 x 1080 window gives min(1.78, 0.5625) =
    // 0.5625, which uses 607.5 pixels across and puts origin.x at 656.25.
    const float scale = std::min(window_size.x / ui_canvas::reference_width, window_size.y / ui_canvas::reference_height);
    // A window of no size shows nothing; keep the mapping invertible anyway.
    if (!(scale > 0)) return {};
    const vec2 used{ui_canvas::reference_width * scale, ui_canvas::reference_height * scale};
    return {scale, (window_size - used) * 0.5f};
}

pixel_rect screen_fit::window_in_reference(vec2 window_size) const {
    // The bars fall outside the reference screen, so a can be negative: that same window spans x
    // from about -1166.7 to 2246.7.
    const vec2 a = to_reference({0, 0}), b = to_reference(window_size);
    return {a.x, a.y, b.x, b.y};
}

pixel_rect ui_canvas::window_rect_of(const game_object& o) {
    const world* w = o.owner_world();
    const ui_system* ui = w ? w->find_system<ui_system>() : nullptr;
    return ui ? ui->window_rect() : reference_rect();
}

} // namespace bl
