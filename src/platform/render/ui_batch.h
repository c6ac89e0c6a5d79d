#pragma once
// The UI part of a frame, built on the CPU: every active image and text under a canvas, in
// draw order, as window-space triangles, cut into runs that share one clip rectangle.
//
// Images draw their sprite by name; sprites are shapes the fragment shader makes, so there
// are no image files:
//   "" or "rect"   the plain rectangle          "round"    rounded corners
//   "pill"         fully rounded ends           "circle"   the inscribed ellipse
//   "ring"         a circle's outline           "coin"     a circle with an inner rim
//   "play"         a triangle pointing right
// and pictures of outfit pieces made of those, in the image's colour and shades of it (for
// the shop): "top", "trousers", "shorts", "skirt", "sneaker", "boot", "heel", "hair_short",
// "hair_long", "hair_bun", "hair_pony".
// Any other name draws the plain rectangle and is named once on the debug log.
//
// Texts are one quad per glyph over the font atlas (font_atlas.h), its outline first when it
// has one. The font size is the height of its glyphs from the top of a capital to the foot of
// a descender, in reference pixels; capitals take 0.7 of it. Characters outside printable
// ASCII show as '?'.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/ui/pixel_rect.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_text.h"

namespace bl {

struct piece_picture;

enum class sprite_kind : std::uint8_t { rect, round, pill, circle, ring, coin, play, glyph };

// The sprite of that name; rect for an unknown one, and `known` false.
sprite_kind sprite_named(std::string_view name, bool& known);

struct ui_vertex {
    float position[2]; // window pixels, origin top-left, y down
    std::uint8_t color[4];
    float local[2]; // where in the element's rectangle, 0..1 each way; a glyph's atlas point
    // The element's rectangle in window pixels; for a glyph, how much the field changes
    // over one window pixel and where it is cut (0..1).
    float size[2];
    float sprite;   // a sprite_kind
};

struct ui_run {
    pixel_rect clip; // window pixels
    int first = 0, count = 0;
};

struct ui_batch {
    std::vector<ui_vertex> triangles;
    std::vector<ui_run> runs;

    // Rebuilds the batch for a window of `window_size` pixels.
    void build(const world& w, vec2 window_size);

    void add_rect(pixel_rect window_rect, float fill, const color& c, float alpha, sprite_kind sprite, pixel_rect clip);
    struct text_style {
        float font_size; // window pixels
        text_alignment alignment;
        color fill;
        float outline; // window pixels, 0 for none
        color outline_color;
        float alpha;
    };
    void add_text(std::string_view text, const text_style& style, pixel_rect window_rect, pixel_rect clip);

private:
    sprite_kind sprite_of(const std::string& name);
    void add_picture(const piece_picture& picture, pixel_rect r, const color& c, float alpha, pixel_rect clip);

    void add_quad(vec2 p0, vec2 p1, vec2 local0, vec2 local1, vec2 size, const std::uint8_t color[4], sprite_kind sprite,
                  pixel_rect clip);
    void add_glyphs(const std::vector<std::string_view>& lines, const text_style& style, pixel_rect r,
                    const std::uint8_t rgba[4], float grow, pixel_rect clip);

    std::set<std::string, std::less<>> unknown_sprites_; // already named on the log
};

// A capital is this share of the font size.
constexpr float cap_share_of_font_size = 0.7f;

} // namespace bl
