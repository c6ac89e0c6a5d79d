/*
 * Turns the UI's draw list into coloured triangles grouped by clip rectangle. Each graphic is
 * posed by its animator, mapped to window pixels and split into rectangles or glyphs, all of which
 * end in add_quad. That appends vertices in call order, so whatever is added later is drawn over
 * what came before. Between builds the batch remembers which unknown sprite names it has logged,
 * while its triangles and runs start afresh.
 */
#include "platform/render/ui_batch.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/render/font_atlas.h"
#include "platform/render/motion.h"
#include "platform/render/scene_batch.h"
#include "platform/services/debug_log.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace bl {

// Pictures of outfit pieces, made of the plain sprites: each part a sprite over a share of the
// image's rectangle (x0, y0, x1, y1 from its top-left corner), in the image's colour, a
// darker or lighter shade of it, or skin.
enum class tint : std::uint8_t { own, darker, lighter, skin };

struct picture_part {
    sprite_kind sprite;
    float x0, y0, x1, y1;
    tint shade;
};

// Stays outside the unnamed namespace because the header forward-declares it for
// ui_batch::add_picture.
struct piece_picture {
    std::string_view name;
    std::vector<picture_part> parts; // back to front
};

namespace {

// Glyph has no entry, so an image that asks for "glyph" counts as unknown and draws a rectangle.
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

const std::vector<piece_picture>& piece_pictures() {
    using k = sprite_kind;
    // Parts may overlap, and their order decides what covers what: hair_short puts the skin circle
    // first and the hair over it. The trouser legs end at 0.49 and begin at 0.51, which leaves a 2
    // pixel gap on an image 100 pixels wide.
    static const std::vector<piece_picture> pictures{
        {"top",
         {{k::round, 0.04f, 0.14f, 0.36f, 0.46f, tint::darker},
          {k::round, 0.64f, 0.14f, 0.96f, 0.46f, tint::darker},
          {k::round, 0.22f, 0.12f, 0.78f, 0.92f, tint::own},
          {k::circle, 0.4f, 0.05f, 0.6f, 0.2f, tint::skin}}},
        {"trousers",
         {{k::round, 0.22f, 0.16f, 0.49f, 0.95f, tint::own},
          {k::round, 0.51f, 0.16f, 0.78f, 0.95f, tint::own},
          {k::rect, 0.22f, 0.08f, 0.78f, 0.22f, tint::darker}}},
        {"shorts",
         {{k::round, 0.2f, 0.3f, 0.49f, 0.72f, tint::own},
          {k::round, 0.51f, 0.3f, 0.8f, 0.72f, tint::own},
          {k::rect, 0.2f, 0.24f, 0.8f, 0.38f, tint::darker}}},
        {"skirt",
         {{k::round, 0.1f, 0.62f, 0.9f, 0.9f, tint::own},
          {k::round, 0.17f, 0.42f, 0.83f, 0.72f, tint::own},
          {k::round, 0.25f, 0.22f, 0.75f, 0.5f, tint::own},
          {k::rect, 0.3f, 0.14f, 0.7f, 0.27f, tint::darker}}},
        {"sneaker",
         {{k::round, 0.12f, 0.34f, 0.72f, 0.72f, tint::own},
          {k::pill, 0.4f, 0.5f, 0.92f, 0.76f, tint::own},
          {k::pill, 0.08f, 0.7f, 0.94f, 0.84f, tint::darker}}},
        {"boot",
         {{k::round, 0.28f, 0.06f, 0.62f, 0.76f, tint::own},
          {k::pill, 0.28f, 0.54f, 0.9f, 0.82f, tint::own},
          {k::pill, 0.26f, 0.78f, 0.92f, 0.9f, tint::darker}}},
        {"heel",
         {{k::rect, 0.2f, 0.56f, 0.31f, 0.9f, tint::darker},
          {k::round, 0.14f, 0.34f, 0.42f, 0.62f, tint::own},
          {k::pill, 0.18f, 0.5f, 0.92f, 0.66f, tint::own}}},
        {"hair_short",
         {{k::circle, 0.28f, 0.22f, 0.72f, 0.78f, tint::skin}, {k::round, 0.2f, 0.1f, 0.8f, 0.42f, tint::own}}},
        {"hair_long",
         {{k::round, 0.16f, 0.14f, 0.84f, 0.94f, tint::own},
          {k::circle, 0.28f, 0.22f, 0.72f, 0.74f, tint::skin},
          {k::round, 0.24f, 0.12f, 0.76f, 0.36f, tint::lighter}}},
        {"hair_bun",
         {{k::circle, 0.35f, 0.0f, 0.65f, 0.28f, tint::lighter},
          {k::circle, 0.28f, 0.22f, 0.72f, 0.78f, tint::skin},
          {k::round, 0.2f, 0.14f, 0.8f, 0.44f, tint::own}}},
        {"hair_pony",
         {{k::pill, 0.7f, 0.3f, 0.92f, 0.86f, tint::own},
          {k::circle, 0.28f, 0.22f, 0.72f, 0.78f, tint::skin},
          {k::round, 0.2f, 0.1f, 0.8f, 0.42f, tint::own}}},
    };
    return pictures;
}

// The pointer leads into the static list and stays valid; nullptr means the name is to be tried as
// a plain sprite.
const piece_picture* picture_named(std::string_view name) {
    for (const piece_picture& p : piece_pictures())
        if (p.name == name) return &p;
    return nullptr;
}

color tinted(const color& c, tint shade) {
    switch (shade) {
    case tint::darker: return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    // Moves each channel a quarter of the way to white, so a channel within 0..1 stays there: 0.6
    // becomes 0.7.
    case tint::lighter: return {c.r + (1 - c.r) * 0.25f, c.g + (1 - c.g) * 0.25f, c.b + (1 - c.b) * 0.25f, c.a};
    case tint::skin: return {0.96f, 0.8f, 0.66f, c.a};
    case tint::own: break;
    }
    return c;
}

pixel_rect to_window(const screen_fit& fit, pixel_rect r) {
    const vec2 a = fit.to_window({r.x0, r.y0}), b = fit.to_window({r.x1, r.y1});
    return {a.x, a.y, b.x, b.y};
}

// `r` scaled by `factor` about `centre`.
pixel_rect grown(pixel_rect r, vec2 centre, float factor) {
    // A left edge at 10 about a centre at 50, grown by 1.5, lands at -10; a factor of 1 changes
    // nothing.
    return {centre.x + (r.x0 - centre.x) * factor, centre.y + (r.y0 - centre.y) * factor,
            centre.x + (r.x1 - centre.x) * factor, centre.y + (r.y1 - centre.y) * factor};
}

} // namespace

// Sets `known` on both paths, so the caller's starting value does not matter.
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
    // insert reports true only for a name not yet in the set. build never empties the set, so a
    // bad name is logged once per batch object, not once per frame.
    if (!known && unknown_sprites_.insert(name).second)
        debug_log("renderer: no sprite named \"" + name + "\", drawn as a plain rectangle");
    return kind;
}

void ui_batch::build(const world& w, vec2 window_size) {
    // Cleared before the early return, so a world without a UI system yields an empty batch, not
    // the last frame's.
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
            // Growth is about the centre of the animator's own rectangle, not the graphic's, so
            // the graphics under one animator scale together as a single panel. The clip rectangle
            // below is not grown.
            const pixel_rect around = ui_rect::rect_of(a->object());
            rect = grown(rect, {(around.x0 + around.x1) * 0.5f, (around.y0 + around.y1) * 0.5f}, p.grow);
            alpha *= p.alpha;
        }
        // Written as a negated test so that a NaN alpha is skipped as well.
        if (!(alpha > 0)) continue;
        const pixel_rect window_rect = to_window(fit, rect);
        const pixel_rect clip = to_window(fit, g->clip_rect());
        if (const auto* image = component_cast<const ui_image>(*g)) {
            // Pictures are looked up first, because sprite_of would log their names as unknown.
            // They are drawn whole: the image's fill reaches only the plain sprites.
            if (const piece_picture* picture = picture_named(image->sprite))
                add_picture(*picture, window_rect, image->color, alpha, clip);
            else
                add_rect(window_rect, image->fill(), image->color, alpha, sprite_of(image->sprite), clip);
        } else if (const auto* text = component_cast<const ui_text>(*g)) {
            // Font size and outline are in reference pixels until here; add_text expects window
            // pixels.
            add_text(text->text,
                     {text->font_size * fit.scale, text->alignment, text->color, text->outline * fit.scale,
                      text->outline_color, alpha},
                     window_rect, clip);
        }
    }
}

void ui_batch::add_picture(const piece_picture& picture, pixel_rect r, const color& c, float alpha, pixel_rect clip) {
    // Part corners are shares of the rectangle: with r.x0 at 100 and a width of 200, a part's x0
    // of 0.22 lands at 144.
    const float width = r.width(), height = r.height();
    for (const picture_part& part : picture.parts)
        add_rect({r.x0 + part.x0 * width, r.y0 + part.y0 * height, r.x0 + part.x1 * width, r.y0 + part.y1 * height}, 1,
                 tinted(c, part.shade), alpha, part.sprite, clip);
}

void ui_batch::add_quad(vec2 p0, vec2 p1, vec2 local0, vec2 local1, vec2 size, const std::uint8_t color[4],
                        sprite_kind sprite, pixel_rect clip) {
    // Only the latest run is compared. Clips A, B, A therefore make three runs, since merging the
    // two A runs would change the draw order.
    if (runs.empty() || !(runs.back().clip == clip))
        runs.push_back({clip, static_cast<int>(triangles.size()), 0});
    const vec2 corners[4] = {p0, {p1.x, p0.y}, p1, {p0.x, p1.y}};
    const vec2 locals[4] = {local0, {local1.x, local0.y}, local1, {local0.x, local1.y}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, with the shared corners
    // written twice because there is no index list.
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
    // Counts vertices, as `first` does, so a run covers triangles[first] up to first + count.
    runs.back().count += 6;
}

void ui_batch::add_rect(pixel_rect r, float fill, const color& c, float alpha, sprite_kind sprite, pixel_rect clip) {
    // An empty or inverted rectangle adds nothing, and neither does a fill that is zero, negative
    // or NaN.
    if (!(fill > 0) || r.width() <= 0 || r.height() <= 0) return;
    // Opacity comes from `alpha` alone; c.a is not read here. With a fill of 0.25 on a 200 pixel
    // rectangle, the quad is 50 pixels wide and its local x runs 0..0.25, while the size passed on
    // stays 200.
    const std::uint8_t rgba[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), to_byte(alpha)};
    // The fill cuts the sprite at its right edge rather than squeezing it.
    add_quad({r.x0, r.y0}, {r.x0 + r.width() * fill, r.y1}, {0, 0}, {fill, 1}, {r.width(), r.height()}, rgba, sprite,
             clip);
}

void ui_batch::add_text(std::string_view text, const text_style& style, pixel_rect r, pixel_rect clip) {
    if (text.empty() || !(style.font_size > 0)) return;
    std::vector<std::string_view> lines;
    // Splits at newlines into views of `text`, with no copying. There is at least one line, and a
    // trailing newline adds an empty last one, which counts when the block is centred.
    for (size_t from = 0;;) {
        const size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string_view::npos ? end : end - from));
        if (end == std::string_view::npos) break;
        from = end + 1;
    }
    const color& o = style.outline_color;
    const std::uint8_t outline[4] = {to_byte(o.r), to_byte(o.g), to_byte(o.b), to_byte(o.a * style.alpha)};
    const color& f = style.fill;
    const std::uint8_t fill[4] = {to_byte(f.r), to_byte(f.g), to_byte(f.b), to_byte(style.alpha)};
    // The outline of the whole text goes in before any fill, so one letter's outline cannot cover
    // its neighbour's face.
    if (style.outline > 0) add_glyphs(lines, style, r, outline, style.outline, clip);
    add_glyphs(lines, style, r, fill, 0, clip);
}

// Lays the lines out around the rectangle's middle and adds one quad per visible glyph. `lines`
// must not be empty, as the block height uses size() - 1, which would wrap round.
void ui_batch::add_glyphs(const std::vector<std::string_view>& lines, const text_style& style, pixel_rect r,
                          const std::uint8_t rgba[4], float grow, pixel_rect clip) {
    const font_atlas& font = text_font();
    // Window pixels per atlas texel, and how much the field changes over one window pixel.
    const float s = style.font_size * cap_share_of_font_size / font.cap_height;
    // The field takes `spread` texels to fall by 128 of its 255 steps. With a spread of 8 that is
    // about 0.063 per texel, and at s = 0.5, where a window pixel covers two texels, softness is
    // about 0.125.
    const float field_per_texel = 128.0f / static_cast<float>(font.spread) / 255.0f;
    const float softness = field_per_texel / s;
    // The letters are cut a little outside the font's own outline, for weight that reads on a
    // phone; an outline is the field cut `grow` pixels further out, short of where it runs out.
    constexpr float embolden_texels = 0.6f;
    // With those numbers and a grow of 2, the cut is 0.5 - 0.038 - 0.251, about 0.21. A grow of 4
    // would fall below zero, so the lower bound of half a texel's change, about 0.03, takes over.
    const float cut = std::max(0.5f - embolden_texels * field_per_texel - grow * softness, 0.5f * field_per_texel);
    const vec2 atlas{static_cast<float>(font.width), static_cast<float>(font.height)};

    const float line_step = font.line_height * s;
    // Measured from the top of the first line's capitals to the last baseline, so descenders do
    // not shift the centring. In a rectangle 0..100 with capitals 20 high and a step of 30, two
    // lines make a block of 50 with baselines at 45 and 75.
    const float block = static_cast<float>(lines.size() - 1) * line_step + font.cap_height * s;
    float baseline = (r.y0 + r.y1 - block) * 0.5f + font.cap_height * s;
    for (std::string_view line : lines) {
        // The width is summed from the same advances that move the pen below, so alignment matches
        // what is drawn. A line wider than the rectangle is neither wrapped nor shrunk; only the
        // clip limits it.
        float width = 0;
        for (char ch : line) width += font.glyph(ch).advance * s;
        float pen = r.x0;
        if (style.alignment == text_alignment::center) pen = (r.x0 + r.x1 - width) * 0.5f;
        if (style.alignment == text_alignment::right) pen = r.x1 - width;
        for (char ch : line) {
            const font_glyph& g = font.glyph(ch);
            // A glyph with no picture adds no quad but still moves the pen.
            if (g.width > 0) {
                // y runs downward, so a negative `top` puts the quad's upper edge above the
                // baseline.
                const vec2 p0{pen + g.left * s, baseline + g.top * s};
                const vec2 extent{static_cast<float>(g.width), static_cast<float>(g.height)};
                const vec2 at{static_cast<float>(g.x), static_cast<float>(g.y)};
                add_quad(p0, p0 + extent * s, {at.x / atlas.x, at.y / atlas.y},
                         {(at.x + extent.x) / atlas.x, (at.y + extent.y) / atlas.y}, {softness, cut}, rgba,
                         sprite_kind::glyph, clip);
            }
            pen += g.advance * s;
        }
        baseline += line_step;
    }
}

} // namespace bl
