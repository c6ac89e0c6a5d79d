#include "platform/render/ui_batch.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <stb/stb_easy_font.h>

#include "platform/anim/animator.h"
#include "platform/render/motion.h"
#include "platform/render/scene_batch.h"
#include "platform/services/debug_log.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

constexpr std::array<std::pair<std::string_view, sprite_kind>, 8> sprite_names{{
    {"", sprite_kind::rect},
    {"rect", sprite_kind::rect},
    {"round", sprite_kind::round},
    {"pill", sprite_kind::pill},
    {"circle", sprite_kind::circle},
    {"ring", sprite_kind::ring},
    {"coin", sprite_kind::coin},
    {"play", sprite_kind::play},
}};

// stb_easy_font's line height, in its own units.
constexpr float easy_font_line_height = 12;
// Bytes of stb_easy_font output per character, with room to spare (it averages ~270).
constexpr size_t easy_font_bytes_per_char = 64 * 24;

pixel_rect to_window(const screen_fit& fit, pixel_rect r) {
    const vec2 a = fit.to_window({r.x0, r.y0}), b = fit.to_window({r.x1, r.y1});
    return {a.x, a.y, b.x, b.y};
}

// `r` scaled by `factor` about `centre`.
pixel_rect grown(pixel_rect r, vec2 centre, float factor) {
    return {centre.x + (r.x0 - centre.x) * factor, centre.y + (r.y0 - centre.y) * factor,
            centre.x + (r.x1 - centre.x) * factor, centre.y + (r.y1 - centre.y) * factor};
}

std::string printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c != '\n' && (c < 32 || c > 126)) c = '?';
    return out;
}

} // namespace

sprite_kind sprite_named(std::string_view name, bool& known) {
    for (const auto& [n, kind] : sprite_names)
        if (n == name) {
            known = true;
            return kind;
        }
    known = false;
    return sprite_kind::rect;
}

sprite_kind ui_batch::sprite_of(const std::string& name) {
    bool known = false;
    const sprite_kind kind = sprite_named(name, known);
    if (!known && unknown_sprites_.insert(name).second)
        debug_log("renderer: no sprite named \"" + name + "\", drawn as a plain rectangle");
    return kind;
}

void ui_batch::build(const world& w, vec2 window_size) {
    triangles.clear();
    runs.clear();
    const auto* ui = w.find_system<ui_system>();
    if (!ui) return;
    std::vector<const ui_graphic*> graphics;
    ui->draw_list(graphics);
    const screen_fit fit = screen_fit::for_window(window_size);
    for (const ui_graphic* g : graphics) {
        float alpha = g->effective_alpha();
        pixel_rect rect = g->screen_rect();
        if (const animator* a = g->object().get_component_in_parent<animator>()) {
            const pose p = pose_for(a->current_state(), a->state_time());
            const pixel_rect around = ui_rect::rect_of(a->object());
            rect = grown(rect, {(around.x0 + around.x1) * 0.5f, (around.y0 + around.y1) * 0.5f}, p.grow);
            alpha *= p.alpha;
        }
        if (!(alpha > 0)) continue;
        const pixel_rect window_rect = to_window(fit, rect);
        const pixel_rect clip = to_window(fit, g->clip_rect());
        if (const auto* image = dynamic_cast<const ui_image*>(g))
            add_rect(window_rect, image->fill(), image->color, alpha, sprite_of(image->sprite), clip);
        else if (const auto* text = dynamic_cast<const ui_text*>(g))
            add_text(text->text, text->font_size * fit.scale, text->alignment, window_rect, text->color, alpha, clip);
    }
}

void ui_batch::add_quad(vec2 p0, vec2 p1, vec2 local0, vec2 local1, vec2 size, const std::uint8_t color[4],
                        sprite_kind sprite, pixel_rect clip) {
    if (runs.empty() || !(runs.back().clip == clip))
        runs.push_back({clip, static_cast<int>(triangles.size()), 0});
    const vec2 corners[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
    const vec2 locals[4] = {local0, {local1.x, local0.y}, local1, {local0.x, local1.y}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        ui_vertex& v = triangles.emplace_back();
        v.position[0] = corners[k].x;
        v.position[1] = corners[k].y;
        std::copy(color, color + 4, v.color);
        v.local[0] = locals[k].x;
        v.local[1] = locals[k].y;
        v.size[0] = size.x;
        v.size[1] = size.y;
        v.sprite = static_cast<float>(sprite);
    }
    runs.back().count += 6;
}

void ui_batch::add_rect(pixel_rect r, float fill, const color& c, float alpha, sprite_kind sprite, pixel_rect clip) {
    if (!(fill > 0) || r.width() <= 0 || r.height() <= 0) return;
    const std::uint8_t rgba[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(alpha)};
    // The fill cuts the sprite at its right edge rather than squeezing it.
    add_quad({r.x0, r.y0}, {r.x0 + r.width() * fill, r.y1}, {0, 0}, {fill, 1}, {r.width(), r.height()}, rgba, sprite,
             clip);
}

void ui_batch::add_text(std::string_view text, float font_size, text_alignment alignment, pixel_rect r, const color& c,
                        float alpha, pixel_rect clip) {
    std::string line = printable(text);
    if (line.empty() || !(font_size > 0)) return;
    const float s = font_size / easy_font_glyph_height;
    const float width = static_cast<float>(stb_easy_font_width(line.data())) * s;
    const int lines = 1 + static_cast<int>(std::count(line.begin(), line.end(), '\n'));
    const float height = (static_cast<float>(lines - 1) * easy_font_line_height + easy_font_cap_height) * s;
    float x = r.x0;
    if (alignment == text_alignment::center) x = (r.x0 + r.x1 - width) * 0.5f;
    if (alignment == text_alignment::right) x = r.x1 - width;
    const float y = (r.y0 + r.y1 - height) * 0.5f;

    std::vector<char> quads((line.size() + 1) * easy_font_bytes_per_char);
    const int count = stb_easy_font_print(0, 0, line.data(), nullptr, quads.data(), static_cast<int>(quads.size()));
    const std::uint8_t rgba[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(alpha)};
    // Each quad is four 16-byte vertices, corners 0 and 2 opposite; x and y lead each one.
    auto corner = [&](int q, int k) {
        float xy[2];
        std::copy_n(quads.data() + (q * 4 + k) * 16, sizeof xy, reinterpret_cast<char*>(xy));
        return vec2{x + xy[0] * s, y + xy[1] * s};
    };
    for (int q = 0; q < count; ++q)
        add_quad(corner(q, 0), corner(q, 2), {0, 0}, {1, 1}, {1, 1}, rgba, sprite_kind::rect, clip);
}

} // namespace bl
