#pragma once
// A collider's shape placed in the world, and the exact overlap test between two of them.
//
// A box becomes its world-space bounding box (a rotated box is covered by the box around
// it); a sphere keeps its round shape, its radius scaled by the largest axis of the
// object's scale. Touching counts as overlapping.
#include "platform/physics/collider.h"
#include "platform/runtime/math.h"

namespace bl {

class game_object;

struct world_shape {
    collider_shape kind = collider_shape::box;
    vec3 min, max;  // world bounds; a box is exactly these
    vec3 center;    // the middle of the shape
    float radius = 0; // spheres only
    friend bool operator==(const world_shape&, const world_shape&) = default;
};

// The object's local-to-world transform, as game_object::local_to_world computes it but
// without the trigonometry for unrotated objects: the physics places every collider every
// step, and most objects on a course are not rotated.
affine placement_of(const game_object& o);

world_shape place(const collider& c);
// The same, with the collider's object's placement already worked out.
world_shape place(const collider& c, const affine& m);
bool overlaps(const world_shape& a, const world_shape& b);

} // namespace bl
