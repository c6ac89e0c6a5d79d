#include "platform/ui/ui_canvas.h"

#include <algorithm>

#include "platform/ui/ui_system.h"

namespace bl {

void ui_canvas::on_enable() {
    if (ui_system* ui = ui_system::of(owner_world())) ui->add_canvas(*this);
}

void ui_canvas::on_disable() {
    if (ui_system* ui = ui_system::of(owner_world())) ui->remove_canvas(*this);
}

screen_fit screen_fit::for_window(vec2 window_size) {
    const float scale = std::min(window_size.x / ui_canvas::reference_width, window_size.y / ui_canvas::reference_height);
    // A window of no size shows nothing; keep the mapping invertible anyway.
    if (!(scale > 0)) return {};
    const vec2 used{ui_canvas::reference_width * scale, ui_canvas::reference_height * scale};
    return {scale, (window_size - used) * 0.5f};
}

} // namespace bl
