#pragma once
// The 3-D part of a frame, built on the CPU: every visible look of the loaded scenes as
// world-space triangles (posed by its animation controller), and every live particle as a
// quad facing the camera (in a list of its own for effects drawn over the UI). The GL side uploads the lists as they are, in one draw each.
//
// Building needs no GL, so tests can check what would be drawn.
#include <cstdint>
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

struct scene_batch {
    bool has_camera = false;
    mat4 view_projection;
    vec3 eye;
    color background;
    // Distances from the eye over which shapes fade into the background.
    float fog_start = 0, fog_end = 1;
    std::vector<scene_vertex> triangles;
    std::vector<particle_vertex> particle_triangles;
    // Particles of effects drawn over the UI.
    std::vector<particle_vertex> over_ui_particle_triangles;

    // Rebuilds the batch for a view of `aspect` (width / height) from the current camera.
    // Without a camera nothing is drawn and the background stays black.
    void build(const world& w, float aspect);

private:
    void add_particles(const world& w, const mat3& camera_rotation);
};

// A colour channel 0..1 as a byte.
std::uint8_t to_byte(float channel);

} // namespace bl
