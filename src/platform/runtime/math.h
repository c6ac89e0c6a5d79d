#pragma once
// Small single-precision vector types and the rotation helpers the transforms need.
// Euler angles are in degrees and applied in the order z, then x, then y (roll, pitch,
// yaw), so a yaw turns the object about the world's up axis after it has been tilted.
#include <cmath>
#include <numbers>

namespace bl {

struct vec2 {
    float x = 0, y = 0;
    friend constexpr vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr vec2 operator*(vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend constexpr vec2 operator/(vec2 a, float s) { return {a.x / s, a.y / s}; }
    constexpr vec2& operator+=(vec2 b) { x += b.x; y += b.y; return *this; }
    friend constexpr bool operator==(vec2 a, vec2 b) = default;
    constexpr float sqr_length() const { return x * x + y * y; }
    float length() const { return std::sqrt(sqr_length()); }
};

struct vec3 {
    float x = 0, y = 0, z = 0;
    friend constexpr vec3 operator+(vec3 a, vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr vec3 operator-(vec3 a, vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr vec3 operator-(vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend constexpr vec3 operator*(vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend constexpr vec3 operator*(float s, vec3 a) { return a * s; }
    friend constexpr vec3 operator/(vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    constexpr vec3& operator+=(vec3 b) { x += b.x; y += b.y; z += b.z; return *this; }
    friend constexpr bool operator==(vec3 a, vec3 b) = default;
    constexpr float sqr_length() const { return x * x + y * y + z * z; }
    float length() const { return std::sqrt(sqr_length()); }
};

constexpr vec3 scale(vec3 a, vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline vec3 lerp(vec3 a, vec3 b, float t) { return a + (b - a) * t; }

// One ratio between degrees and radians, both ways.
constexpr float deg_to_rad = std::numbers::pi_v<float> / 180.0f;
constexpr float rad_to_deg = 1.0f / deg_to_rad;

// A rotation as a 3 x 3 matrix, columns are the rotated x, y and z axes.
struct mat3 {
    vec3 c[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    vec3 operator*(vec3 v) const { return c[0] * v.x + c[1] * v.y + c[2] * v.z; }
    mat3 operator*(const mat3& o) const { return {{*this * o.c[0], *this * o.c[1], *this * o.c[2]}}; }
    mat3 transposed() const {
        return {{{c[0].x, c[1].x, c[2].x}, {c[0].y, c[1].y, c[2].y}, {c[0].z, c[1].z, c[2].z}}};
    }
};

mat3 rotation_from_euler(vec3 degrees);
// The Euler angles (degrees) of a pure rotation matrix, the inverse of rotation_from_euler.
vec3 euler_from_rotation(const mat3& m);

// An affine transform: rotation and scale, then translation.
struct affine {
    mat3 linear;
    vec3 origin;
    vec3 apply(vec3 p) const { return linear * p + origin; }
};

affine compose_local(vec3 position, vec3 euler_degrees, vec3 scale);
affine operator*(const affine& a, const affine& b);
affine inverse(const affine& a);

} // namespace bl
