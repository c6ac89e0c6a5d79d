/*
 * Turns a collider and its object's transform chain into a world_shape, and tests two such shapes
 * for overlap. placement_of composes the chain, place derives center, radius and axis-aligned
 * bounds from it, and overlaps rejects by those bounds before the finer sphere tests. Touching
 * counts as overlap.
 */
#include "platform/physics/world_shape.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/object.h"

namespace bl {

namespace {

affine local_placement(const game_object& o) {
    const vec3 e = o.local_euler();
    if (e.x != 0 || e.y != 0 || e.z != 0) return compose_local(o.local_position(), e, o.local_scale());
    const vec3 s = o.local_scale();
    return {mat3{{{s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z}}}, o.local_position()};
}

vec3 abs(vec3 v) { return {std::abs(v.x), std::abs(v.y), std::abs(v.z)}; }

bool bounds_overlap(const world_shape& a, const world_shape& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// The sphere touches the box when the box's point nearest to its center is within reach.
bool box_meets_sphere(const world_shape& box, const world_shape& sphere) {
    const vec3 c = sphere.center;
    const vec3 nearest{std::clamp(c.x, box.min.x, box.max.x), std::clamp(c.y, box.min.y, box.max.y),
                       std::clamp(c.z, box.min.z, box.max.z)};
    return (c - nearest).sqr_length() <= sphere.radius * sphere.radius;
}

} // namespace

affine placement_of(const game_object& o) {
    affine m = local_placement(o);
    // Each parent multiplies from the left, so the object's own placement applies first and the
    // root's last.
    for (const game_object* p = o.parent(); p; p = p->parent()) m = local_placement(*p) * m;
    return m;
}

world_shape place(const collider& c) { return place(c, placement_of(c.object())); }

world_shape place(const collider& c, const affine& m) {
    world_shape s;
    s.kind = c.shape;
    s.center = m.apply(c.center);
    if (c.shape == collider_shape::sphere) {
        // A sphere stays a sphere under uneven scale by taking the longest axis: scale 1, 2, 3
        // with radius 0.5 gives 1.5. Comparing squares leaves a single root to take.
        const float axis = std::max({m.linear.c[0].sqr_length(), m.linear.c[1].sqr_length(),
                                     m.linear.c[2].sqr_length()});
        s.radius = std::abs(c.radius) * std::sqrt(axis);
        const vec3 reach{s.radius, s.radius, s.radius};
        s.min = s.center - reach;
        s.max = s.center + reach;
    } else {
        // Each world axis gathers the reach of the three rotated, scaled half edges.
        const vec3 half = abs(c.size) * 0.5f;
        // Edges 2, 1, 1 turned 45 degrees about z reach 0.71 * 1 + 0.71 * 0.5, about 1.06, along
        // x. Absolute values keep min at or below max for negative sizes and scales, as std::clamp
        // requires.
        const vec3 reach = abs(m.linear.c[0]) * half.x + abs(m.linear.c[1]) * half.y + abs(m.linear.c[2]) * half.z;
        s.min = s.center - reach;
        s.max = s.center + reach;
    }
    return s;
}

bool overlaps(const world_shape& a, const world_shape& b) {
    if (!bounds_overlap(a, b)) return false;
    const bool a_sphere = a.kind == collider_shape::sphere, b_sphere = b.kind == collider_shape::sphere;
    if (a_sphere && b_sphere) {
        const float reach = a.radius + b.radius;
        return (a.center - b.center).sqr_length() <= reach * reach;
    }
    if (a_sphere) return box_meets_sphere(b, a);
    if (b_sphere) return box_meets_sphere(a, b);
    // Two boxes are judged by their world bounds alone, which are known to overlap here.
    return true;
}

} // namespace bl
