#pragma once
// A camera: where the 3-D view is seen from. It looks along its object's local +z axis
// with +y up, through a perspective of `field_of_view` degrees vertically.
//
// Several cameras may exist (a rig holds a main and a final camera); the view is drawn from
// the enabled camera with the highest `depth`, the first in hierarchy order among equals. A
// camera whose object is hidden is not enabled, so activating the final camera's object is
// what switches the view to it.
//
// On a view narrower than `narrowest_aspect` (width / height) the camera keeps the side
// extent it has at that aspect and sees more above and below instead, so what is framed
// sideways at 9:16 stays in view on a taller phone; 0 keeps the vertical angle whatever
// the shape.
//
// The sky is a gradient from `background` overhead down to `horizon`, and shapes fade into the
// horizon colour with distance. A camera with a `ground` colour also draws an endless ground
// under the eye, out to where the fade is complete: wherever the view turns, the world has no
// edge, only ground that melts into the sky.
//
//   scene file: { "type": "camera", "field_of_view": 55, "depth": 1, "background": [0.6, 0.8, 1],
//                 "horizon": [0.9, 0.95, 1], "ground": [0.45, 0.75, 0.4] }
#include "platform/runtime/component.h"
#include "platform/ui/color.h"

namespace bl {

class world;

class camera final : public component {
public:
    float field_of_view = 60; // vertical, degrees
    float near_clip = 0.1f;
    float far_clip = 300;
    float depth = 0;
    float narrowest_aspect = 0;
    bl::color background{0.56f, 0.78f, 0.95f, 1};
    bl::color horizon{0.86f, 0.93f, 0.98f, 1};
    bl::color ground{0, 0, 0, 0}; // alpha 0: no ground of its own

    // The vertical angle, in degrees, of a view of `aspect` (width / height).
    float field_of_view_for(float aspect) const;

    // The camera the view is drawn from now; nullptr when no camera is enabled.
    static const camera* current(const world& w);
};

} // namespace bl
