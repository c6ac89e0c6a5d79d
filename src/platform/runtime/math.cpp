#include "platform/runtime/math.h"

#include <algorithm>

namespace bl {

mat3 rotation_from_euler(vec3 degrees) {
    const float x = degrees.x * deg_to_rad, y = degrees.y * deg_to_rad, z = degrees.z * deg_to_rad;
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    const mat3 rx{{{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}}};
    const mat3 ry{{{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}}};
    const mat3 rz{{{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}}};
    return ry * (rx * rz);
}

vec3 euler_from_rotation(const mat3& m) {
    // For R = Ry * Rx * Rz: the z column is (sy*cx, -sx, cy*cx); the x and y columns' y
    // components are (cx*sz, cx*cz).
    const float sx = std::clamp(-m.c[2].y, -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m.c[2].x, m.c[2].z);
        z = std::atan2(m.c[0].y, m.c[1].y);
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        y = std::atan2(-m.c[0].z, m.c[0].x);
        z = 0;
    }
    return {x * rad_to_deg, y * rad_to_deg, z * rad_to_deg};
}

affine compose_local(vec3 position, vec3 euler_degrees, vec3 s) {
    mat3 r = rotation_from_euler(euler_degrees);
    r.c[0] = r.c[0] * s.x;
    r.c[1] = r.c[1] * s.y;
    r.c[2] = r.c[2] * s.z;
    return {r, position};
}

affine operator*(const affine& a, const affine& b) { return {a.linear * b.linear, a.apply(b.origin)}; }

affine inverse(const affine& a) {
    // General 3 x 3 inverse through the adjugate; scales may differ per axis.
    const vec3 &c0 = a.linear.c[0], &c1 = a.linear.c[1], &c2 = a.linear.c[2];
    auto cross = [](vec3 u, vec3 v) { return vec3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x}; };
    const vec3 r0 = cross(c1, c2), r1 = cross(c2, c0), r2 = cross(c0, c1);
    const float det = dot(c0, r0);
    if (det == 0) return {mat3{}, -a.origin};
    const float inv = 1.0f / det;
    const mat3 m = mat3{{r0 * inv, r1 * inv, r2 * inv}}.transposed();
    return {m, -(m * a.origin)};
}

} // namespace bl
