#pragma once
// The 3-D part of a frame, built on the CPU: every visible look of the loaded scenes as
// world-space triangles (posed by its animation controller), the streets of the scenery in
// view, soft shadows, and every live particle as a quad facing the camera (in a list of its
// own for effects drawn over the UI). The GL side uploads the lists as they are, in one draw
// each, and paints the sky and the camera's endless ground per pixel wherever no shape is,
// from the view's rays.
//
// A street is laid out once and kept as triangles, a stretch of it to a chunk; the stretches
// in view come nearest first, and far ones without their small details.
//
// Building needs no GL, so tests can check what would be drawn.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/render/mat4.h"
#include "platform/runtime/world.h"
#include "platform/ui/color.h"

namespace bl {

struct scene_vertex {
    float position[3]; // world space
    float normal[3];   // world space, unit length
    std::uint8_t color[4];
    // The second colour of a checker pattern; alpha 0 where the shape is plain.
    std::uint8_t pattern_color[4];
    // The point in the look's own space, and the checker's square size.
    float pattern[4];
};

struct particle_vertex {
    float position[3];
    std::uint8_t color[4];
};

class scenery;
struct frustum;

struct scene_batch {
    bool has_camera = false;
    mat4 view_projection;
    vec3 eye;
    color background; // the sky overhead
    color horizon;    // the sky at the horizon, into which shapes fade
    color ground;     // the endless ground, on the plane y = 0; alpha 0 for none
    // Distances from the eye over which shapes fade into the horizon.
    float fog_start = 0, fog_end = 1;
    std::vector<scene_vertex> triangles;
    // The view's ray through the screen point (x, y), both -1..1, runs along
    // sky_ahead + x * sky_right + y * sky_up: where it meets no shape, it shows the ground
    // (when it points down and there is one) or the sky.
    vec3 sky_right, sky_up, sky_ahead;
    // Blended over the opaque shapes: the shadows on the ground, then the particles.
    std::vector<particle_vertex> shadow_triangles;
    std::vector<particle_vertex> particle_triangles;
    // Particles of effects drawn over the UI.
    std::vector<particle_vertex> over_ui_particle_triangles;

    // Rebuilds the batch for a view of `aspect` (width / height) from the current camera.
    // Without a camera nothing is drawn and the background stays black.
    void build(const world& w, float aspect);

    struct street_chunk {
        vec3 centre;
        float radius = 0;
        std::vector<scene_vertex> triangles; // its main boxes first, then its details
        size_t main_vertices = 0;
    };
    struct street {
        float start = 0, length = 0, kerb = 0;
        std::int32_t seed = 0;
        affine placement;
        std::vector<street_chunk> chunks;
        bool seen = false;
    };

private:
    void add_particles(const world& w, const mat3& camera_rotation);
    void add_streets(const std::vector<const scenery*>& sceneries, const frustum& seen);
    const street& street_of(const scenery& s);
    bool lost_in_the_haze(const street_chunk& chunk) const;

    // The streets laid out so far, by component; a street not drawn in a frame is dropped.
    std::unordered_map<const scenery*, street> streets_;
};

// A colour channel 0..1 as a byte.
std::uint8_t to_byte(float channel);

} // namespace bl
