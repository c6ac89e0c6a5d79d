/*
 * Widens the vertical angle for narrow views and picks the camera to draw from by searching every
 * scene's hierarchy.
 */
#include "platform/render_data/camera.h"

#include <cmath>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/world.h"

namespace bl {

float camera::field_of_view_for(float aspect) const {
    if (!(aspect > 0) || !(aspect < narrowest_aspect)) return field_of_view;
    // Scales the tangent, not the angle: 60 degrees with narrowest_aspect 0.5625 at aspect 0.45
    // gives 0.577 * 1.25, about 71.6 degrees.
    const float half = std::tan(field_of_view * deg_to_rad * 0.5f) * narrowest_aspect / aspect;
    return 2 * std::atan(half) / deg_to_rad;
}

const camera* camera::current(const world& w) {
    const camera* best = nullptr;
    std::vector<camera*> found;
    for (int s = 0; s < w.scene_count(); ++s) {
        const scene& sc = *w.scene_at(s);
        for (int r = 0; r < sc.root_count(); ++r) {
            found.clear();
            sc.root(r)->get_components_in_children(found);
            // Strictly greater, so the first found wins a tie.
            for (const camera* c : found)
                if (c->is_enabled() && (!best || c->depth > best->depth)) best = c;
        }
    }
    return best;
}

} // namespace bl
