/*
 * Builds a box, a cylinder and a sphere as flat-shaded triangle lists and hands them out by shape.
 * The generators list corners in order round each edge without caring which way a face ends up
 * pointing. A second pass then turns the triangles that face the origin. The finished lists are
 * static locals, all built on the first request and shared by reference after that.
 */
#include "platform/render/shape_mesh.h"

#include <cmath>

namespace bl {

namespace {

constexpr float pi = 3.1415927f;

vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

vec3 normalized(vec3 v) {
    const float l = v.length();
    // A zero-length vector comes back unchanged, so a triangle without area gets a zero normal
    // instead of a division by zero.
    return l > 0 ? v / l : v;
}

// One flat triangle; face_outwards settles which way its normal points.
void triangle(std::vector<mesh_vertex>& out, vec3 a, vec3 b, vec3 c) {
    const vec3 n = normalized(cross(b - a, c - a));
    out.push_back({a, n});
    out.push_back({b, n});
    out.push_back({c, n});
}

// A flat quad a, b, c, d, corners in order round its edge.
void quad(std::vector<mesh_vertex>& out, vec3 a, vec3 b, vec3 c, vec3 d) {
    triangle(out, a, b, c);
    triangle(out, a, c, d);
}

// Turns every triangle of `mesh` so its normal points away from the shape's centre.
void face_outwards(std::vector<mesh_vertex>& mesh) {
    for (size_t i = 0; i + 2 < mesh.size(); i += 3) {
        const vec3 centre = (mesh[i].position + mesh[i + 1].position + mesh[i + 2].position) / 3;
        // Taking the centroid as the outward direction works because the shapes are convex and
        // surround the origin. The box's -x face starts with normal (1, 0, 0) and centroid x -0.5,
        // so the dot product is -0.5 and the triangle is turned.
        if (dot(mesh[i].normal, centre) < 0) {
            // Swapping two corners reverses the winding, which must change together with the
            // normal to stay in agreement with it.
            std::swap(mesh[i + 1], mesh[i + 2]);
            for (size_t k = i; k < i + 3; ++k) mesh[k].normal = -mesh[k].normal;
        }
    }
}

std::vector<mesh_vertex> box() {
    std::vector<mesh_vertex> m;
    const float h = 0.5f;
    auto face = [&](vec3 n, vec3 u, vec3 v) {
        const vec3 c = n * h;
        quad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h);
    };
    face({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    face({-1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    face({0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    face({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    face({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    face({0, 0, -1}, {1, 0, 0}, {0, 1, 0});
    return m;
}

vec3 on_circle(int i, int segments, float y) {
    // At i == segments the angle is a full turn, so the last segment closes the ring.
    const float a = 2 * pi * static_cast<float>(i) / static_cast<float>(segments);
    return {0.5f * std::cos(a), y, 0.5f * std::sin(a)};
}

std::vector<mesh_vertex> cylinder() {
    constexpr int segments = 14;
    std::vector<mesh_vertex> m;
    for (int i = 0; i < segments; ++i) {
        const vec3 b0 = on_circle(i, segments, -0.5f), b1 = on_circle(i + 1, segments, -0.5f);
        const vec3 t0 = on_circle(i, segments, 0.5f), t1 = on_circle(i + 1, segments, 0.5f);
        // Each segment adds four triangles, two on the side and one on each cap: 14 * 12 = 168
        // vertices in all.
        quad(m, b0, b1, t1, t0);
        triangle(m, {0, 0.5f, 0}, t0, t1);
        triangle(m, {0, -0.5f, 0}, b0, b1);
    }
    return m;
}

vec3 on_sphere(int lon, int lat, int lons, int lats) {
    const float theta = 2 * pi * static_cast<float>(lon) / static_cast<float>(lons);
    // lat 0 is the top pole and lat == lats the bottom one.
    const float phi = pi * static_cast<float>(lat) / static_cast<float>(lats);
    return vec3{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)} * 0.5f;
}

std::vector<mesh_vertex> sphere() {
    constexpr int lons = 12, lats = 8;
    std::vector<mesh_vertex> m;
    for (int lat = 0; lat < lats; ++lat)
        for (int lon = 0; lon < lons; ++lon) {
            const vec3 a = on_sphere(lon, lat, lons, lats), b = on_sphere(lon + 1, lat, lons, lats);
            const vec3 c = on_sphere(lon + 1, lat + 1, lons, lats), d = on_sphere(lon, lat + 1, lons, lats);
            // The poles' rings collapse to a point: one triangle there, not two.
            if (lat == 0)
                triangle(m, a, c, d);
            else if (lat == lats - 1)
                triangle(m, a, b, c);
            else
                quad(m, a, b, c, d);
        }
    return m;
}

std::vector<mesh_vertex> outward(std::vector<mesh_vertex> m) {
    face_outwards(m);
    return m;
}

} // namespace

const std::vector<mesh_vertex>& unit_mesh(look_shape shape) {
    static const std::vector<mesh_vertex> box_mesh = outward(box());
    static const std::vector<mesh_vertex> cylinder_mesh = outward(cylinder());
    static const std::vector<mesh_vertex> sphere_mesh = outward(sphere());
    switch (shape) {
    case look_shape::cylinder: return cylinder_mesh;
    case look_shape::sphere: return sphere_mesh;
    case look_shape::box:
    case look_shape::road:
    case look_shape::shadow: break;
    }
    // Shadows get the box list too, as roads do.
    return box_mesh;
}

} // namespace bl
