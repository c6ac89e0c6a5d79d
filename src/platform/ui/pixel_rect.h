#pragma once
// A rectangle in reference pixels: origin at the top-left of the screen, x to the right,
// y DOWN. (x0, y0) is the top-left corner, (x1, y1) the bottom-right one.
#include <algorithm>

#include "platform/runtime/math.h"

namespace bl {

struct pixel_rect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    constexpr float width() const { return x1 - x0; }
    constexpr float height() const { return y1 - y0; }
    // Edges included, so a touch on the last pixel row of a full-screen element still lands.
    constexpr bool contains(vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
    friend constexpr bool operator==(pixel_rect, pixel_rect) = default;
};

// The overlap of two rectangles; empty (zero size) when they do not meet.
inline pixel_rect intersect(pixel_rect a, pixel_rect b) {
    pixel_rect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    r.x1 = std::max(r.x0, r.x1);
    r.y1 = std::max(r.y0, r.y1);
    return r;
}

} // namespace bl
