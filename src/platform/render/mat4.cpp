/*
 * Multiplies and builds matrices for column vectors, so in `a * b` the transform b acts first.
 * Each builder starts from the identity and overwrites only the entries it needs.
 */
#include "platform/render/mat4.h"

#include <cmath>

namespace bl {

mat4 mat4::operator*(const mat4& o) const {
    mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.at(row, col) = s;
        }
    return r;
}

void mat4::apply(vec3 p, float out[4]) const {
    for (int row = 0; row < 4; ++row) out[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
}

mat4 mat4::from_affine(const affine& a) {
    mat4 r;
    for (int col = 0; col < 3; ++col) {
        r.at(0, col) = a.linear.c[col].x;
        r.at(1, col) = a.linear.c[col].y;
        r.at(2, col) = a.linear.c[col].z;
    }
    r.at(0, 3) = a.origin.x;
    r.at(1, 3) = a.origin.y;
    r.at(2, 3) = a.origin.z;
    return r;
}

mat4 mat4::perspective(float fov_y_degrees, float aspect, float near_clip, float far_clip) {
    const float f = 1.0f / std::tan(fov_y_degrees * deg_to_rad * 0.5f);
    mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // With near 1 and far 3 this entry is 2 and the next -3: z = 1 gives -1 / 1 = -1, z = 3 gives
    // 3 / 3 = 1.
    r.at(2, 2) = (far_clip + near_clip) / (far_clip - near_clip);
    r.at(2, 3) = -2 * far_clip * near_clip / (far_clip - near_clip);
    // Copies z into w, so the division by w shrinks things with distance.
    r.at(3, 2) = 1;
    r.at(3, 3) = 0;
    return r;
}

mat4 mat4::window_to_clip(float width, float height) {
    mat4 r;
    r.at(0, 0) = 2 / width;
    r.at(0, 3) = -1;
    // Negative to flip y: the top row lands on 1, the bottom on -1.
    r.at(1, 1) = -2 / height;
    r.at(1, 3) = 1;
    return r;
}

} // namespace bl
