#include "platform/ui/ui_canvas.h"

#include <algorithm>

namespace bl {

screen_fit screen_fit::for_window(vec2 window_size) {
    const float scale = std::min(window_size.x / ui_canvas::reference_width, window_size.y / ui_canvas::reference_height);
    // A window of no size shows nothing; keep the mapping invertible anyway.
    if (!(scale > 0)) return {};
    const vec2 used{ui_canvas::reference_width * scale, ui_canvas::reference_height * scale};
    return {scale, (window_size - used) * 0.5f};
}

} // namespace bl
