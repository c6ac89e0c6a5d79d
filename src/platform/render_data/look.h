#pragma once
// What an object looks like in the 3-D view: one simple shape in the object's local space,
// with a colour. An object made of several shapes (a figure, an arch, a car) is a small tree
// of objects with one look each; hiding an object hides its shapes.
//
//   { "type": "look", "shape": "box", "size": [0.5, 0.6, 0.3], "center": [0, 1.2, 0],
//     "color": [0.9, 0.2, 0.4], "part": "left_arm" }
//
// Shapes, all of them centred on `center` and spanning `size` (full extents, before the
// object's scale):
//   box       a cuboid;
//   cylinder  standing along local y, its ellipse filling size.x by size.z;
//   sphere    an ellipsoid filling the box;
//   road      a flat slab with edge lines and a dashed centre line in `pattern_color`,
//             dashes `pattern_size` long along z;
//   shadow    a soft round shadow on the ground under the object, size.x by size.z, darkest
//             (`color`'s alpha) in the middle and fading out to its rim. It stays on the
//             ground when the figure jumps, shrinking and paling as she rises, and follows the
//             figure's moves along the ground (the car driving off).
// pattern "checker" paints any shape in squares of `pattern_size`, alternating `color` and
// `pattern_color` (the finish line).
//
// Animation: the nearest animation controller on the object or an ancestor moves the shapes
// by its current state (walking, jumping, a door opening, the car leaving...). `part` says
// which piece of the figure this shape is, so that legs swing about their tops, arms about
// their shoulders, door panels about their outer edges and wheels about their axles; a
// `whole` shape only moves with the figure. A foot (a shoe, a boot) swings with its leg, about
// the hip: the top of the highest leg shape of its figure.
#include <cstdint>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/ui/color.h"

namespace bl {

// One byte each: a look is the most common component of a level.
enum class look_shape : std::uint8_t { box, cylinder, sphere, road, shadow };
enum class look_pattern : std::uint8_t { solid, checker };
enum class look_part : std::uint8_t { whole, head, left_arm, right_arm, left_leg, right_leg, left_panel, right_panel, wheel, left_foot, right_foot };

class look final : public component {
public:
    // The three one-byte choices side by side, so they fill one word.
    look_shape shape = look_shape::box;
    look_pattern pattern = look_pattern::solid;
    look_part part = look_part::whole;
    vec3 size{1, 1, 1};
    vec3 center{};
    bl::color color;
    bl::color pattern_color{1, 1, 1, 1};
    float pattern_size = 1;
};

} // namespace bl
