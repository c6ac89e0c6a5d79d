#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/render/font_atlas.h"

namespace bl {

namespace {

// Vertex shaders ask for highp, which every GLSL ES vertex stage has; fragment shaders use
// mediump, which every fragment stage has.
constexpr const char* shape_vertex = R"(#version 100
precision highp float;
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec4 a_color;
attribute vec4 a_pattern_color;
attribute vec4 a_pattern;
uniform mat4 u_view_projection;
uniform vec3 u_light;
uniform vec3 u_eye;
uniform vec3 u_ahead;
varying vec3 v_color;
varying vec4 v_pattern_color;
varying vec4 v_pattern;
varying float v_depth;
void main() {
    gl_Position = u_view_projection * vec4(a_position, 1.0);
    // Sunlight from behind the camera and a little from the left, and light from the sky
    // above, so tops are brightest, the faces toward the player next, the far sides darkest.
    float light = 0.5 + 0.42 * max(dot(a_normal, -u_light), 0.0) + 0.08 * a_normal.y; // lit()
    v_color = a_color.rgb * light;
    v_pattern_color = vec4(a_pattern_color.rgb * light, a_pattern_color.a);
    v_pattern = a_pattern;
    v_depth = dot(a_position - u_eye, u_ahead);
}
)";

// The fade into the horizon goes by each pixel's depth along the view, which its triangle
// carries exactly: a long shape (a road, a pavement) fades by its real distance all along,
// the same as the small shapes beside it and the endless ground.
constexpr const char* shape_fragment = R"(#version 100
precision mediump float;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
varying vec3 v_color;
varying vec4 v_pattern_color;
varying vec4 v_pattern;
varying float v_depth;
void main() {
    vec3 c = v_color;
    if (v_pattern_color.a > 0.5) {
        vec3 cell = floor(v_pattern.xyz / v_pattern.w + 0.001);
        if (mod(cell.x + cell.y + cell.z, 2.0) >= 1.0) c = v_pattern_color.rgb;
    }
    float fog = clamp((v_depth - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
    gl_FragColor = vec4(mix(c, u_fog_color, fog), 1.0);
}
)";

// The sky and the endless ground, on the far plane behind every shape. A ray that points
// down meets the ground at a distance the eye's height sets and fades by it like a shape
// there would, so the ground melts into the horizon wherever the view turns; a ray that
// points up goes from the horizon's colour to the one overhead.
constexpr const char* sky_vertex = R"(#version 100
precision highp float;
attribute vec2 a_position;
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_ahead;
varying vec3 v_ray;
void main() {
    gl_Position = vec4(a_position, 1.0, 1.0);
    v_ray = u_ahead + a_position.x * u_right + a_position.y * u_up;
}
)";

constexpr const char* sky_fragment = R"(#version 100
precision mediump float;
uniform vec4 u_fog;
uniform vec3 u_horizon;
uniform vec3 u_zenith;
uniform vec4 u_ground;
uniform float u_eye_height;
varying vec3 v_ray;
void main() {
    // The ray is one unit along the view's axis, so its drop per unit of depth is -v_ray.y.
    vec3 c;
    if (v_ray.y < 0.0 && u_ground.a > 0.5) {
        float depth = u_eye_height / max(-v_ray.y, 0.0001);
        float fog = clamp((depth - u_fog.x) / (u_fog.y - u_fog.x), 0.0, 1.0);
        c = mix(u_ground.rgb, u_horizon, fog);
    } else {
        c = mix(u_horizon, u_zenith, smoothstep(0.0, 0.6, normalize(v_ray).y));
    }
    gl_FragColor = vec4(c, 1.0);
}
)";

constexpr const char* particle_vertex_source = R"(#version 100
precision highp float;
attribute vec3 a_position;
attribute vec4 a_color;
uniform mat4 u_view_projection;
varying vec4 v_color;
void main() {
    gl_Position = u_view_projection * vec4(a_position, 1.0);
    v_color = a_color;
}
)";

constexpr const char* particle_fragment = R"(#version 100
precision mediump float;
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// The UI's sprites as shapes, worked out without branching per pixel (a software
// rasteriser runs every branch for every pixel): the vertex stage turns the sprite's kind
// into weights, and the pixel stage mixes a few cheap distances by them.
//   v_shape: corner share of the rounded box, weight of the ellipse, ring thickness share,
//            coin rim weight;
//   v_kind:  weight of the play triangle, weight of the glyph.
constexpr const char* overlay_vertex = R"(#version 100
precision highp float;
attribute vec2 a_position;
attribute vec4 a_color;
attribute vec2 a_local;
attribute vec2 a_size;
attribute float a_sprite;
uniform mat4 u_view_projection;
varying vec4 v_color;
varying vec4 v_local_size;
varying vec4 v_shape;
varying vec2 v_kind;
float is(float kind) { return step(abs(a_sprite - kind), 0.5); }
void main() {
    gl_Position = u_view_projection * vec4(a_position, 0.0, 1.0);
    v_color = a_color;
    v_local_size = vec4(a_local, a_size);
    float ellipse = is(3.0) + is(4.0) + is(5.0);
    v_shape = vec4(0.5 * is(1.0) + is(2.0), ellipse, 0.1 * is(4.0), is(5.0));
    v_kind = vec2(is(6.0), is(7.0));
}
)";

// q is the pixel from the rectangle's centre, h half its size; each shape's coverage falls
// off over one pixel at its edge. A glyph reads its distance field from the font atlas at its
// local point and cuts it at size.y, softly over size.x. Every distance stays within the
// window's size, so none overflows where mediump is 16 bits (and a weight of 0 cannot
// multiply an infinity into the result).
constexpr const char* overlay_fragment = R"(#version 100
precision mediump float;
uniform sampler2D u_font;
varying vec4 v_color;
varying vec4 v_local_size;
varying vec4 v_shape;
varying vec2 v_kind;
float side(vec2 p, vec2 a, vec2 b) { return dot(p - a, normalize(vec2(b.y - a.y, a.x - b.x))); }
void main() {
    vec2 local = v_local_size.xy, size = v_local_size.zw;
    vec2 h = size * 0.5;
    vec2 q = local * size - h;
    float r = min(h.x, h.y);
    float corner = r * v_shape.x;
    vec2 d = abs(q) - h + corner;
    float box = length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - corner;
    float circle = length(q / h) * r - r;
    float distance = mix(box, circle, v_shape.y);
    float ring = r * v_shape.z;
    distance = mix(distance, abs(distance + ring) - ring, step(0.0001, v_shape.z));
    vec2 p = local * size;
    vec2 a = vec2(0.25, 0.15) * size, b = vec2(0.85, 0.5) * size, c = vec2(0.25, 0.85) * size;
    float triangle = max(max(side(p, a, b), side(p, b, c)), side(p, c, a));
    distance = mix(distance, triangle, v_kind.x);
    float cover = clamp(0.5 - distance, 0.0, 1.0);
    float field = texture2D(u_font, local).a;
    cover = mix(cover, clamp((field - size.y) / size.x + 0.5, 0.0, 1.0), v_kind.y);
    float rim = step(-r * 0.3, circle) * step(circle, -r * 0.2) * v_shape.w;
    gl_FragColor = vec4(v_color.rgb * (1.0 - 0.25 * rim), v_color.a * cover);
}
)";

// The light travels down, away from the camera and a little to the right.
constexpr vec3 light_direction{0.35f, -0.85f, 0.4f};

// How brightly the shapes' shader lights a face with this normal.
float lit(vec3 normal, vec3 light) { return 0.5f + 0.42f * std::max(-dot(normal, light), 0.0f) + 0.08f * normal.y; }

// The sky's quad: the whole screen, in clip space.
constexpr float screen_quad[12] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};

template <class T> GLsizei stride_of() { return static_cast<GLsizei>(sizeof(T)); }

} // namespace

std::unique_ptr<renderer> renderer::create(gl_loader loader, std::string& error) {
    std::unique_ptr<renderer> r(new renderer());
    if (!r->gl_.load(loader, error)) return nullptr;
    if (!r->build_programs(error)) return nullptr;
    r->gl_.GenBuffers(1, &r->buffer_);
    r->upload_font();
    return r;
}

renderer::~renderer() {
    if (!gl_.DeleteProgram) return;
    for (const program* p : {&shapes_, &particles_, &sky_, &overlay_})
        if (p->id) gl_.DeleteProgram(p->id);
    if (buffer_) gl_.DeleteBuffers(1, &buffer_);
    if (font_texture_) gl_.DeleteTextures(1, &font_texture_);
}

void renderer::upload_font() {
    const font_atlas& font = text_font();
    gl_.GenTextures(1, &font_texture_);
    gl_.BindTexture(GL_TEXTURE_2D, font_texture_);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, font.width, font.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, font.texels);
    // Linear filtering between texels is what makes a distance field scale smoothly.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLuint renderer::compile(GLenum kind, const char* source, std::string& error) const {
    const GLuint shader = gl_.CreateShader(kind);
    gl_.ShaderSource(shader, 1, &source, nullptr);
    gl_.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    char log[1024] = {};
    gl_.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    error = std::string("a shader did not compile: ") + log;
    gl_.DeleteShader(shader);
    return 0;
}

bool renderer::link(program& p, const char* vertex, const char* fragment,
                    std::initializer_list<const char*> attributes, std::string& error) const {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, error) : 0;
    if (!fs) {
        if (vs) gl_.DeleteShader(vs);
        return false;
    }
    p.id = gl_.CreateProgram();
    gl_.AttachShader(p.id, vs);
    gl_.AttachShader(p.id, fs);
    GLuint index = 0;
    for (const char* name : attributes) gl_.BindAttribLocation(p.id, index++, name);
    gl_.LinkProgram(p.id);
    gl_.DeleteShader(vs);
    gl_.DeleteShader(fs);
    GLint ok = GL_FALSE;
    gl_.GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        gl_.GetProgramInfoLog(p.id, sizeof log, nullptr, log);
        error = std::string("a shader program did not link: ") + log;
        return false;
    }
    // Looked up once here: a lookup by name is a string search in the driver.
    using uniform = std::pair<GLint program::*, const char*>;
    for (const uniform& u : {uniform{&program::view_projection, "u_view_projection"}, uniform{&program::light, "u_light"},
                             uniform{&program::eye, "u_eye"}, uniform{&program::fog, "u_fog"},
                             uniform{&program::fog_color, "u_fog_color"}, uniform{&program::font, "u_font"},
                             uniform{&program::right, "u_right"}, uniform{&program::up, "u_up"},
                             uniform{&program::ahead, "u_ahead"}, uniform{&program::horizon, "u_horizon"},
                             uniform{&program::zenith, "u_zenith"}, uniform{&program::ground, "u_ground"},
                             uniform{&program::eye_height, "u_eye_height"}})
        p.*u.first = gl_.GetUniformLocation(p.id, u.second);
    return true;
}

bool renderer::build_programs(std::string& error) {
    return link(shapes_, shape_vertex, shape_fragment, {"a_position", "a_normal", "a_color", "a_pattern_color", "a_pattern"},
                error) &&
           link(particles_, particle_vertex_source, particle_fragment, {"a_position", "a_color"}, error) &&
           link(sky_, sky_vertex, sky_fragment, {"a_position"}, error) &&
           link(overlay_, overlay_vertex, overlay_fragment, {"a_position", "a_color", "a_local", "a_size", "a_sprite"},
                error);
}

void renderer::attribute(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride, size_t offset) const {
    gl_.EnableVertexAttribArray(index);
    gl_.VertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                            reinterpret_cast<const void*>(offset));
}

void renderer::disable_attributes() const {
    for (GLuint i = 0; i < 5; ++i) gl_.DisableVertexAttribArray(i);
}

void renderer::draw(const world& w, int width, int height) {
    // A minimised window has no pixels to draw into.
    if (width <= 0 || height <= 0) return;
    scene_.build(w, static_cast<float>(width) / static_cast<float>(height));
    ui_.build(w, {static_cast<float>(width), static_cast<float>(height)});

    gl_.Viewport(0, 0, width, height);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.ClearColor(scene_.background.r, scene_.background.g, scene_.background.b, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    if (scene_.has_camera) {
        draw_scene();
        draw_sky();
        draw_particles(scene_.shadow_triangles, true);
        draw_particles(scene_.particle_triangles, true);
    }
    draw_ui(width, height);
    if (scene_.has_camera) draw_particles(scene_.over_ui_particle_triangles, false);
    disable_attributes();
}

void renderer::draw_scene() {
    if (scene_.triangles.empty()) return;
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    // Every shape is closed, so its far side is hidden and need not be drawn. The world is
    // left-handed (x right, y up, z ahead), so a face wound counter-clockwise seen from
    // outside shows clockwise on the screen.
    gl_.Enable(GL_CULL_FACE);
    gl_.FrontFace(GL_CW);
    gl_.UseProgram(shapes_.id);
    gl_.UniformMatrix4fv(shapes_.view_projection, 1, GL_FALSE, scene_.view_projection.m);
    const float l = light_direction.length();
    gl_.Uniform3f(shapes_.light, light_direction.x / l, light_direction.y / l, light_direction.z / l);
    gl_.Uniform3f(shapes_.eye, scene_.eye.x, scene_.eye.y, scene_.eye.z);
    const vec3 ahead = scene_.sky_ahead;
    gl_.Uniform3f(shapes_.ahead, ahead.x, ahead.y, ahead.z);
    gl_.Uniform4f(shapes_.fog, scene_.fog_start, scene_.fog_end, 0, 0);
    gl_.Uniform3f(shapes_.fog_color, scene_.horizon.r, scene_.horizon.g, scene_.horizon.b);
    const auto& t = scene_.triangles;
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(scene_vertex)), t.data(), GL_STREAM_DRAW);
    const GLsizei stride = stride_of<scene_vertex>();
    attribute(0, 3, GL_FLOAT, false, stride, offsetof(scene_vertex, position));
    attribute(1, 3, GL_FLOAT, false, stride, offsetof(scene_vertex, normal));
    attribute(2, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(scene_vertex, color));
    attribute(3, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(scene_vertex, pattern_color));
    attribute(4, 4, GL_FLOAT, false, stride, offsetof(scene_vertex, pattern));
    gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(t.size()));
    gl_.Disable(GL_CULL_FACE);
    disable_attributes();
}

// The sky fills only what the shapes left empty: it lies on the far plane, behind them all.
void renderer::draw_sky() {
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_BLEND);
    gl_.UseProgram(sky_.id);
    auto set = [&](GLint location, vec3 v) { gl_.Uniform3f(location, v.x, v.y, v.z); };
    set(sky_.right, scene_.sky_right);
    set(sky_.up, scene_.sky_up);
    set(sky_.ahead, scene_.sky_ahead);
    set(sky_.horizon, {scene_.horizon.r, scene_.horizon.g, scene_.horizon.b});
    set(sky_.zenith, {scene_.background.r, scene_.background.g, scene_.background.b});
    const float l = lit({0, 1, 0}, light_direction / light_direction.length());
    const color& g = scene_.ground;
    gl_.Uniform4f(sky_.ground, g.r * l, g.g * l, g.b * l, g.a);
    gl_.Uniform4f(sky_.fog, scene_.fog_start, scene_.fog_end, 0, 0);
    gl_.Uniform1f(sky_.eye_height, std::max(scene_.eye.y, 0.01f));
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof screen_quad, screen_quad, GL_STREAM_DRAW);
    attribute(0, 2, GL_FLOAT, false, 2 * sizeof(float), 0);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
    disable_attributes();
    gl_.DepthMask(GL_TRUE);
}

// Shadows and particles: see-through, tested against the shapes' depth (behind those in front
// of them), or over everything drawn so far.
void renderer::draw_particles(const std::vector<particle_vertex>& t, bool behind_shapes) {
    if (t.empty()) return;
    if (behind_shapes) gl_.Enable(GL_DEPTH_TEST);
    else gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.DepthMask(GL_FALSE);
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.UseProgram(particles_.id);
    gl_.UniformMatrix4fv(particles_.view_projection, 1, GL_FALSE, scene_.view_projection.m);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(particle_vertex)), t.data(), GL_STREAM_DRAW);
    const GLsizei stride = stride_of<particle_vertex>();
    attribute(0, 3, GL_FLOAT, false, stride, offsetof(particle_vertex, position));
    attribute(1, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(particle_vertex, color));
    gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(t.size()));
    gl_.DepthMask(GL_TRUE);
    disable_attributes();
}

void renderer::draw_ui(int width, int height) {
    const auto& t = ui_.triangles;
    if (t.empty()) return;
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_.Enable(GL_SCISSOR_TEST);
    gl_.UseProgram(overlay_.id);
    gl_.BindTexture(GL_TEXTURE_2D, font_texture_);
    gl_.Uniform1i(overlay_.font, 0);
    const mat4 to_clip = mat4::window_to_clip(static_cast<float>(width), static_cast<float>(height));
    gl_.UniformMatrix4fv(overlay_.view_projection, 1, GL_FALSE, to_clip.m);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(t.size() * sizeof(ui_vertex)), t.data(), GL_STREAM_DRAW);
    const GLsizei stride = stride_of<ui_vertex>();
    attribute(0, 2, GL_FLOAT, false, stride, offsetof(ui_vertex, position));
    attribute(1, 4, GL_UNSIGNED_BYTE, true, stride, offsetof(ui_vertex, color));
    attribute(2, 2, GL_FLOAT, false, stride, offsetof(ui_vertex, local));
    attribute(3, 2, GL_FLOAT, false, stride, offsetof(ui_vertex, size));
    attribute(4, 1, GL_FLOAT, false, stride, offsetof(ui_vertex, sprite));
    for (const ui_run& run : ui_.runs) {
        // GL's scissor box counts rows from the bottom.
        const int x0 = static_cast<int>(std::floor(run.clip.x0)), x1 = static_cast<int>(std::ceil(run.clip.x1));
        const int y0 = static_cast<int>(std::floor(run.clip.y0)), y1 = static_cast<int>(std::ceil(run.clip.y1));
        gl_.Scissor(x0, height - y1, std::max(x1 - x0, 0), std::max(y1 - y0, 0));
        gl_.DrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    gl_.Disable(GL_SCISSOR_TEST);
}

void renderer::finish() const { gl_.Finish(); }

std::vector<std::uint8_t> renderer::read_pixels(int width, int height) const {
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<size_t>(height));
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<std::uint8_t> top_down(bottom_up.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(bottom_up.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)), row,
                    top_down.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)));
    return top_down;
}

} // namespace bl
