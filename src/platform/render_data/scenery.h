#pragma once
// A street along a straight course: pavements with kerbs, lamp posts, trees, a fence and rows
// of houses on both sides, from z = `start` to `start + length` in the object's local space,
// the road between x = -kerb and +kerb left clear. Nothing of it collides; it is only drawn.
//
//   { "type": "scenery", "start": -20, "length": 250, "kerb": 3.8, "seed": 6 }
//
// The street is made of boxes, laid out from `seed` alone (sizes, colours, gaps, which trees
// stand), so each level authors its own street and the same seed always gives the same one.
// The renderer lays it out once, keeps the triangles, and draws the stretches in view. Seen
// from the road, a box never shows its underside or its side away from the road, so those
// faces are not drawn.
#include <cstdint>
#include <vector>

#include "platform/render_data/look.h"
#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/ui/color.h"

namespace bl {

class scenery final : public component {
public:
    float start = 0;
    float length = 100;
    float kerb = 3.8f;
    std::int32_t seed = 1;
};

// One box of the street, in the scenery object's local space. Details (fence posts, window
// bands, lamp heads, tree tops) are too small to tell apart far off and are left out there.
struct scenery_piece {
    vec3 center, size;
    bl::color color;
    bool detail = false;
};

// The street's boxes, ordered along z.
std::vector<scenery_piece> lay_out(const scenery& s);

} // namespace bl
