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

namespace bl {

std::uint8_t to_byte(float channel) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255));
}

namespace {

// Road markings: two edge lines and a dashed centre line, a little above the slab.
constexpr float line_width = 0.12f, edge_inset = 0.15f, marking_lift = 0.01f, marking_thickness = 0.002f;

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

class batch_writer {
public:
    batch_writer(std::vector<scene_vertex>& out, const frustum& view) : out_(out), view_(view) {}

    void add(const affine& placement, const shape_request& s) {
        const affine shape = placement * compose_local(s.center, {}, s.size);
        const mat3& m = shape.linear;
        const float radius = 0.5f * std::sqrt(m.c[0].sqr_length() + m.c[1].sqr_length() + m.c[2].sqr_length());
        if (!view_.may_see(shape.origin, radius)) return;
        const mat3 normals = normal_matrix(m);
        for (const mesh_vertex& v : unit_mesh(s.mesh)) {
            scene_vertex& o = out_.emplace_back();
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

private:
    std::vector<scene_vertex>& out_;
    const frustum& view_;
};

void add_road_markings(batch_writer& writer, const affine& placement, const look& l) {
    const float top = l.center.y + l.size.y * 0.5f + marking_lift;
    const float half_x = l.size.x * 0.5f, half_z = l.size.z * 0.5f;
    const vec3 line_size{line_width, marking_thickness, l.size.z};
    shape_request line{look_shape::box, {}, line_size, l.pattern_color, false, {}, 0};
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

// Each animation controller's pose this frame, and where it moves its figure in world space.
struct figure {
    pose at;
    affine move;
};

class figure_cache {
public:
    const figure& of(const animator& a) {
        auto [it, fresh] = cache_.try_emplace(&a);
        if (fresh) {
            const affine place = a.object().local_to_world();
            it->second.at = pose_for(a.current_state(), a.state_time());
            it->second.move = place * figure_transform(it->second.at) * inverse(place);
        }
        return it->second;
    }

private:
    std::unordered_map<const animator*, figure> cache_;
};

void add_look(batch_writer& writer, figure_cache& figures, const look& l) {
    affine placement = l.object().local_to_world();
    if (const animator* a = l.object().get_component_in_parent<animator>()) {
        const figure& f = figures.of(*a);
        placement = f.move * placement * part_transform(l, f.at.turn_of(l.part));
    }
    writer.add(placement, {l.shape, l.center, l.size, l.color, l.pattern == look_pattern::checker, l.pattern_color,
                           l.pattern_size});
    if (l.shape == look_shape::road) add_road_markings(writer, placement, l);
}

template <class F> void walk_active(const game_object& o, F& f) {
    if (!o.active_in_hierarchy()) return;
    f(o);
    for (int i = 0; i < o.child_count(); ++i) walk_active(*o.child(i), f);
}

} // namespace

void scene_batch::build(const world& w, float aspect) {
    triangles.clear();
    particle_triangles.clear();
    over_ui_particle_triangles.clear();
    const camera* cam = camera::current(w);
    has_camera = cam != nullptr;
    if (!cam) {
        background = {0, 0, 0, 1};
        return;
    }
    background = cam->background;
    fog_start = cam->far_clip * 0.45f;
    fog_end = cam->far_clip;
    const mat3 rotation = cam->object().world_rotation();
    eye = cam->object().world_position();
    const affine view = inverse(affine{rotation, eye});
    view_projection =
        mat4::perspective(cam->field_of_view_for(aspect), aspect, cam->near_clip, cam->far_clip) * mat4::from_affine(view);

    const frustum seen(view, *cam, aspect);
    batch_writer writer(triangles, seen);
    figure_cache figures;
    auto visit = [&](const game_object& o) {
        for (int i = 0; i < o.component_count(); ++i)
            if (const auto* l = dynamic_cast<const look*>(o.component_at(i)); l && l->is_enabled()) add_look(writer, figures, *l);
    };
    for (int s = 0; s < w.scene_count(); ++s)
        for (int r = 0; r < w.scene_at(s)->root_count(); ++r) walk_active(*w.scene_at(s)->root(r), visit);
    add_particles(w, rotation);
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
            for (int k : {0, 1, 2, 0, 2, 3}) {
                particle_vertex& v = out.emplace_back();
                set3(v.position, corners[k]);
                set_color(v.color, p.color, alpha);
            }
        }
    }
}

} // namespace bl
