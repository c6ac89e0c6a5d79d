#include "platform/render/scene_batch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/anim/animator.h"
#include "platform/anim/particle_effect.h"
#include "platform/render/motion.h"
#include "platform/render/shape_mesh.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/look.h"
#include "platform/render_data/scenery.h"

namespace bl {

std::uint8_t to_byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

// The view frustum of the camera, in its own space, to skip shapes that cannot be seen.
struct frustum {
    affine view;
    float near_clip, far_clip;
    float tan_x, tan_y, norm_x, norm_y;

    frustum(const affine& view_, const camera& cam, float aspect)
        : view(view_), near_clip(cam.near_clip), far_clip(cam.far_clip) {
        tan_y = std::tan(cam.field_of_view_for(aspect) * deg_to_rad * 0.5f);
        tan_x = tan_y * aspect;
        norm_x = std::sqrt(1 + tan_x * tan_x);
        norm_y = std::sqrt(1 + tan_y * tan_y);
    }

    bool may_see(vec3 centre, float radius) const {
        const vec3 p = view.apply(centre);
        if (p.z + radius < near_clip || p.z - radius > far_clip) return false;
        if ((std::abs(p.x) - p.z * tan_x) / norm_x > radius) return false;
        if ((std::abs(p.y) - p.z * tan_y) / norm_y > radius) return false;
        return true;
    }
};

namespace {

// Road markings: two edge lines and a dashed centre line, a little above the slab.
constexpr float line_width = 0.12f, edge_inset = 0.15f, marking_lift = 0.01f, marking_thickness = 0.002f;

// Shapes fade into the horizon from this share of the far clip to that one.
constexpr float fog_start_share = 0.3f, fog_end_share = 0.8f;

// Shadows: a fan of this many slices, a little above the ground; a figure in the air casts a
// smaller, paler one. The bob of a stride or of breathing is not in the air: a figure standing
// still casts the same shadow every frame.
constexpr int shadow_slices = 16;
constexpr float shadow_lift = 0.015f, shadow_shrink_per_metre = 0.35f, shadow_bob = 0.12f;

// A street is kept in stretches of about this length, each culled and ordered as one.
constexpr float street_chunk_length = 24;

vec3 normalized(vec3 v) {
    const float l = v.length();
    return l > 0 ? v / l : v;
}

// The matrix that carries normals: the inverse transpose of the linear part.
mat3 normal_matrix(const mat3& linear) { return inverse(affine{linear, {}}).linear.transposed(); }

void set3(float out[3], vec3 v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

void set_color(std::uint8_t out[4], const color& c, float alpha) {
    out[0] = to_byte(c.r);
    out[1] = to_byte(c.g);
    out[2] = to_byte(c.b);
    out[3] = to_byte(alpha);
}

struct shape_request {
    look_shape mesh;
    vec3 center, size;
    color fill;
    bool checker;
    color second;
    float cell;
};

affine shape_placement(const affine& placement, const shape_request& s) {
    return placement * compose_local(s.center, {}, s.size);
}

// Half the diagonal of a placed unit shape: the radius of a sphere round it.
float shape_radius(const affine& shape) {
    const mat3& m = shape.linear;
    return 0.5f * std::sqrt(m.c[0].sqr_length() + m.c[1].sqr_length() + m.c[2].sqr_length());
}

// Which faces of a unit box to leave out: those whose normal, in the box's own space, faces
// `hidden` (a zero vector leaves none out).
bool faces_away(const mesh_vertex& v, vec3 hidden) { return dot(v.normal, hidden) > 0.5f; }

void append_shape(std::vector<scene_vertex>& out, const affine& shape, const shape_request& s,
                  std::initializer_list<vec3> hidden = {}) {
    const mat3 normals = normal_matrix(shape.linear);
    for (const mesh_vertex& v : unit_mesh(s.mesh)) {
        if (std::any_of(hidden.begin(), hidden.end(), [&](vec3 h) { return faces_away(v, h); })) continue;
        scene_vertex& o = out.emplace_back();
        set3(o.position, shape.apply(v.position));
        set3(o.normal, normalized(normals * v.normal));
        set_color(o.color, s.fill, 1);
        set_color(o.pattern_color, s.second, s.checker ? 1 : 0);
        const vec3 local = s.center + scale(v.position, s.size);
        o.pattern[0] = local.x;
        o.pattern[1] = local.y;
        o.pattern[2] = local.z;
        o.pattern[3] = s.cell > 0 ? s.cell : 1;
    }
}

shape_request plain(look_shape mesh, vec3 center, vec3 size, const color& fill) {
    return {mesh, center, size, fill, false, {}, 0};
}

class batch_writer {
public:
    batch_writer(std::vector<scene_vertex>& out, const frustum& view) : out_(out), view_(view) {}

    void add(const affine& placement, const shape_request& s) {
        const affine shape = shape_placement(placement, s);
        if (view_.may_see(shape.origin, shape_radius(shape))) append_shape(out_, shape, s);
    }

private:
    std::vector<scene_vertex>& out_;
    const frustum& view_;
};

void add_road_markings(batch_writer& writer, const affine& placement, const look& l) {
    const float top = l.center.y + l.size.y * 0.5f + marking_lift;
    const float half_x = l.size.x * 0.5f, half_z = l.size.z * 0.5f;
    const vec3 line_size{line_width, marking_thickness, l.size.z};
    shape_request line = plain(look_shape::box, {}, line_size, l.pattern_color);
    for (float side : {-1.0f, 1.0f}) {
        line.center = {l.center.x + side * (half_x - edge_inset), top, l.center.z};
        writer.add(placement, line);
    }
    const float dash = std::max(l.pattern_size, 0.1f);
    line.size = {line_width, marking_thickness, dash};
    for (float z = -half_z + dash * 0.5f; z + dash * 0.5f <= half_z; z += 2 * dash) {
        line.center = {l.center.x, top, l.center.z + z};
        writer.add(placement, line);
    }
}

// Each animation controller's pose this frame, where it moves its figure in world space, and
// its hip (the top of its highest leg shape), about which its feet swing.
struct figure {
    pose at;
    affine move;
    vec3 hip;
};

vec3 hip_of(const animator& a) {
    std::vector<look*> looks;
    a.object().get_components_in_children(looks);
    vec3 hip{0, -1e30f, 0};
    for (const look* l : looks)
        if ((l->part == look_part::left_leg || l->part == look_part::right_leg) && l->center.y + l->size.y * 0.5f > hip.y)
            hip = {l->center.x, l->center.y + l->size.y * 0.5f, l->center.z};
    return hip;
}

class figure_cache {
public:
    const figure& of(const animator& a) {
        auto [it, fresh] = cache_.try_emplace(&a);
        if (fresh) {
            const affine place = a.object().local_to_world();
            it->second.at = pose_for(a.current_state(), a.state_time());
            it->second.move = place * figure_transform(it->second.at) * inverse(place);
            it->second.hip = hip_of(a);
        }
        return it->second;
    }

private:
    std::unordered_map<const animator*, figure> cache_;
};

void set_particle(particle_vertex& v, vec3 p, const color& c, float alpha) {
    set3(v.position, p);
    set_color(v.color, c, alpha);
}

// The figure's shadow stays on the ground under it: posed along the ground, not up.
void add_shadow(std::vector<particle_vertex>& out, figure_cache& figures, const frustum& view, const look& l) {
    const affine place = l.object().local_to_world();
    vec3 centre = place.apply(l.center);
    float rise = 0;
    if (const animator* a = l.object().get_component_in_parent<animator>()) {
        const vec3 moved = figures.of(*a).move.apply(centre);
        rise = std::max(moved.y - centre.y - shadow_bob, 0.0f);
        centre = {moved.x, centre.y, moved.z};
    }
    centre.y += shadow_lift;
    const float shrink = 1 / (1 + shadow_shrink_per_metre * rise);
    auto along_ground = [](vec3 v) { return vec3{v.x, 0, v.z}; };
    const vec3 across = along_ground(place.linear.c[0]) * (l.size.x * 0.5f * shrink);
    const vec3 ahead = along_ground(place.linear.c[2]) * (l.size.z * 0.5f * shrink);
    if (!view.may_see(centre, std::max(across.length(), ahead.length()))) return;
    const float alpha = l.color.a * shrink;
    auto rim = [&](int i) {
        const float a = 6.2831853f * static_cast<float>(i) / shadow_slices;
        return centre + across * std::cos(a) + ahead * std::sin(a);
    };
    for (int i = 0; i < shadow_slices; ++i) {
        set_particle(out.emplace_back(), centre, l.color, alpha);
        set_particle(out.emplace_back(), rim(i), l.color, 0);
        set_particle(out.emplace_back(), rim(i + 1), l.color, 0);
    }
}

void add_look(batch_writer& writer, figure_cache& figures, const look& l) {
    affine placement = l.object().local_to_world();
    if (const animator* a = l.object().get_component_in_parent<animator>()) {
        const figure& f = figures.of(*a);
        placement = f.move * placement * part_transform(l, f.at.turn_of(l.part), f.hip);
    }
    writer.add(placement, {l.shape, l.center, l.size, l.color, l.pattern == look_pattern::checker, l.pattern_color,
                           l.pattern_size});
    if (l.shape == look_shape::road) add_road_markings(writer, placement, l);
}

template <class F> void walk_active(const game_object& o, F& f) {
    if (!o.active_in_hierarchy()) return;
    f(o);
    for (const game_object& child : o.children()) walk_active(child, f);
}

} // namespace

void scene_batch::build(const world& w, float aspect) {
    triangles.clear();
    shadow_triangles.clear();
    particle_triangles.clear();
    over_ui_particle_triangles.clear();
    const camera* cam = camera::current(w);
    has_camera = cam != nullptr;
    if (!cam) {
        background = {0, 0, 0, 1};
        return;
    }
    background = cam->background;
    horizon = cam->horizon;
    ground = cam->ground;
    fog_start = cam->far_clip * fog_start_share;
    fog_end = cam->far_clip * fog_end_share;
    const mat3 rotation = cam->object().world_rotation();
    eye = cam->object().world_position();
    const affine view = inverse(affine{rotation, eye});
    view_projection =
        mat4::perspective(cam->field_of_view_for(aspect), aspect, cam->near_clip, cam->far_clip) * mat4::from_affine(view);

    const frustum seen(view, *cam, aspect);
    batch_writer writer(triangles, seen);
    figure_cache figures;
    std::vector<const scenery*> sceneries;
    auto visit = [&](const game_object& o) {
        for (const component& c : o.components()) {
            if (!c.is_enabled()) continue;
            if (const auto* l = component_cast<const look>(c)) {
                if (l->shape == look_shape::shadow)
                    add_shadow(shadow_triangles, figures, seen, *l);
                else
                    add_look(writer, figures, *l);
            } else if (const auto* street_data = component_cast<const scenery>(c)) {
                sceneries.push_back(street_data);
            }
        }
    };
    for (int s = 0; s < w.scene_count(); ++s)
        for (int r = 0; r < w.scene_at(s)->root_count(); ++r) walk_active(*w.scene_at(s)->root(r), visit);
    add_streets(sceneries, seen);
    // The view's ray through the screen point (x, y), both -1..1.
    const float tan_y = std::tan(cam->field_of_view_for(aspect) * deg_to_rad * 0.5f);
    sky_right = rotation.c[0] * (tan_y * aspect);
    sky_up = rotation.c[1] * tan_y;
    sky_ahead = rotation.c[2];
    add_particles(w, rotation);
}

// A stretch wholly past the end of the fade is the horizon's colour all over: it is left out.
bool scene_batch::lost_in_the_haze(const street_chunk& chunk) const {
    return (chunk.centre - eye).length() - chunk.radius > fog_end;
}

void scene_batch::add_streets(const std::vector<const scenery*>& sceneries, const frustum& seen) {
    std::vector<std::pair<float, const street_chunk*>> in_view;
    for (const scenery* s : sceneries)
        for (const street_chunk& chunk : street_of(*s).chunks)
            if (seen.may_see(chunk.centre, chunk.radius) && !lost_in_the_haze(chunk))
                in_view.emplace_back((chunk.centre - eye).sqr_length(), &chunk);
    std::sort(in_view.begin(), in_view.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, chunk] : in_view) {
        const bool near = distance < fog_start * fog_start;
        const auto end = near ? chunk->triangles.end() : chunk->triangles.begin() + static_cast<std::ptrdiff_t>(chunk->main_vertices);
        triangles.insert(triangles.end(), chunk->triangles.begin(), end);
    }
    // Streets of levels that have gone are dropped; the others wait to be seen again.
    for (auto it = streets_.begin(); it != streets_.end();) {
        if (it->second.seen) {
            it->second.seen = false;
            ++it;
        } else {
            it = streets_.erase(it);
        }
    }
}

namespace {

bool same_placement(const affine& a, const affine& b) {
    auto same = [](vec3 p, vec3 q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
    return same(a.origin, b.origin) && same(a.linear.c[0], b.linear.c[0]) && same(a.linear.c[1], b.linear.c[1]) &&
           same(a.linear.c[2], b.linear.c[2]);
}

// The street's boxes as triangles, a chunk for each stretch along the course, each with the
// sphere round all its boxes.
std::vector<scene_batch::street_chunk> chunks_of(const scenery& s, const affine& placement) {
    const std::vector<scenery_piece> pieces = lay_out(s);
    std::vector<scene_batch::street_chunk> chunks;
    for (size_t first = 0; first < pieces.size();) {
        size_t end = first;
        while (end < pieces.size() && pieces[end].center.z < pieces[first].center.z + street_chunk_length) ++end;
        scene_batch::street_chunk& chunk = chunks.emplace_back();
        vec3 low{1e30f, 1e30f, 1e30f}, high = -low;
        for (bool details : {false, true}) {
            for (size_t i = first; i < end; ++i) {
                const scenery_piece& piece = pieces[i];
                if (piece.detail != details) continue;
                const shape_request request = plain(look_shape::box, piece.center, piece.size, piece.color);
                const affine shape = shape_placement(placement, request);
                // Its underside and its side away from the road are never seen.
                append_shape(chunk.triangles, shape, request, {{0, -1, 0}, {piece.center.x < 0 ? -1.0f : 1.0f, 0, 0}});
                const float r = shape_radius(shape);
                low = {std::min(low.x, shape.origin.x - r), std::min(low.y, shape.origin.y - r), std::min(low.z, shape.origin.z - r)};
                high = {std::max(high.x, shape.origin.x + r), std::max(high.y, shape.origin.y + r),
                        std::max(high.z, shape.origin.z + r)};
            }
            if (!details) chunk.main_vertices = chunk.triangles.size();
        }
        chunk.centre = (low + high) * 0.5f;
        chunk.radius = (high - low).length() * 0.5f;
        first = end;
    }
    return chunks;
}

} // namespace

const scene_batch::street& scene_batch::street_of(const scenery& s) {
    const affine placement = s.object().local_to_world();
    street& kept = streets_[&s];
    // The same component may have moved or changed, or another one may now live at its address.
    if (kept.chunks.empty() || kept.start != s.start || kept.length != s.length || kept.kerb != s.kerb ||
        kept.seed != s.seed || !same_placement(kept.placement, placement))
        kept = {s.start, s.length, s.kerb, s.seed, placement, chunks_of(s, placement), false};
    kept.seen = true;
    return kept;
}

void scene_batch::add_particles(const world& w, const mat3& camera_rotation) {
    const auto* system = w.find_system<particle_system>();
    if (!system) return;
    const vec3 right = camera_rotation.c[0], up = camera_rotation.c[1];
    for (const particle_effect* effect : system->members()) {
        std::vector<particle_vertex>& out = effect->over_ui ? over_ui_particle_triangles : particle_triangles;
        for (const particle& p : effect->particles()) {
            // Fades out over the last third of its life.
            const float life = p.lifetime > 0 ? p.age / p.lifetime : 1;
            const float alpha = p.color.a * std::clamp((1 - life) * 3, 0.0f, 1.0f);
            const vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            const vec3 corners[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
            for (int k : {0, 1, 2, 0, 2, 3}) set_particle(out.emplace_back(), corners[k], p.color, alpha);
        }
    }
}

} // namespace bl
