#pragma once
// A 4 x 4 matrix in GL's column-major layout, for the camera's view and projection.
#include "platform/runtime/math.h"

namespace bl {

struct mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }
    mat4 operator*(const mat4& o) const;
    // The point transformed, before the division by w: {x, y, z, w}.
    void apply(vec3 p, float out[4]) const;

    static mat4 from_affine(const affine& a);
    // A perspective for a camera looking along its +z axis with +y up, as the scene's
    // cameras do: depth grows with distance, the near plane maps to -1 and the far one to 1.
    static mat4 perspective(float fov_y_degrees, float aspect, float near_clip, float far_clip);
    // Window pixels (origin top-left, y down) to clip space.
    static mat4 window_to_clip(float width, float height);
};

} // namespace bl
