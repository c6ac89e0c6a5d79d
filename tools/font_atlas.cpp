// font_atlas: rasterises a TrueType font into the renderer's glyph atlas, at build time.
//
//   font_atlas FONT.ttf OUT.cpp
//
// Each printable ASCII character becomes a signed distance field (stb_truetype): a byte per
// texel that is 128 on the glyph's outline and falls off by `spread` texels either side. The
// renderer scales those fields to any text size and cuts them at the outline, so letters stay
// sharp and anti-aliased from the smallest label to the biggest number, and an outline or
// shadow is the same field cut further out. OUT.cpp defines bl::text_font() (font_atlas.h).
// Exit status: 0 written, 1 the font or the output cannot be used, 2 bad arguments.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace {

// The em is rasterised this many texels high; the field reaches `spread` texels from the edge.
constexpr float em_texels = 30;
constexpr int spread = 3;
constexpr int atlas_width = 512;
constexpr int first_char = 32, last_char = 126;

struct glyph {
    int x = 0, y = 0, w = 0, h = 0; // in the atlas
    float left = 0, top = 0;        // from the pen, baseline origin, y down, in texels
    float advance = 0;
    unsigned char* field = nullptr;
};

// A float literal for the generated source.
std::string literal(float v) { return std::to_string(v) + "f"; }

std::vector<unsigned char> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Rows of glyphs left to right; a row ends where the next glyph would not fit.
int pack(std::vector<glyph>& glyphs) {
    int x = 1, y = 1, row = 0;
    for (glyph& g : glyphs) {
        if (x + g.w + 1 > atlas_width) {
            x = 1;
            y += row + 1;
            row = 0;
        }
        g.x = x;
        g.y = y;
        x += g.w + 1;
        row = std::max(row, g.h);
    }
    return y + row + 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: font_atlas FONT.ttf OUT.cpp\n";
        return 2;
    }
    const std::vector<unsigned char> ttf = read_file(argv[1]);
    stbtt_fontinfo font;
    if (ttf.empty() || !stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        std::cerr << argv[1] << ": not a TrueType font\n";
        return 1;
    }
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, em_texels);
    int x0, y0, x1, y1;
    // The capital H gives the cap height: text is laid out from capitals, not from the em.
    stbtt_GetCodepointBox(&font, 'H', &x0, &y0, &x1, &y1);
    const float cap_height = static_cast<float>(y1) * scale;
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);

    std::vector<glyph> glyphs(last_char - first_char + 1);
    for (int c = first_char; c <= last_char; ++c) {
        glyph& g = glyphs[static_cast<size_t>(c - first_char)];
        int advance, bearing, xoff = 0, yoff = 0;
        stbtt_GetCodepointHMetrics(&font, c, &advance, &bearing);
        g.advance = static_cast<float>(advance) * scale;
        g.field = stbtt_GetCodepointSDF(&font, scale, c, spread, 128, 128.0f / spread, &g.w, &g.h, &xoff, &yoff);
        g.left = static_cast<float>(xoff);
        g.top = static_cast<float>(yoff);
    }
    const int height = pack(glyphs);
    std::vector<unsigned char> atlas(static_cast<size_t>(atlas_width * height));
    for (const glyph& g : glyphs)
        for (int row = 0; row < g.h; ++row)
            std::copy_n(g.field + row * g.w, g.w, atlas.begin() + (g.y + row) * atlas_width + g.x);
    // 32 levels are a fifth of a texel apart at the outline, finer than the eye can tell at the
    // sizes the game draws, and the atlas compresses to two thirds of its full-precision size
    // in the web download.
    for (unsigned char& t : atlas) t = static_cast<unsigned char>((t & ~7) | 4);

    std::ostringstream out;
    out << "// Made by tools/font_atlas from " << argv[1] << "; do not edit.\n"
        << "#include \"platform/render/font_atlas.h\"\n\nnamespace bl {\n\nnamespace {\n\n"
        << "const unsigned char texels[] = {";
    for (size_t i = 0; i < atlas.size(); ++i) out << (i % 32 ? "" : "\n") << static_cast<int>(atlas[i]) << ',';
    out << "\n};\n\nconst font_glyph glyphs[] = {\n";
    for (const glyph& g : glyphs)
        out << "    {" << g.x << ", " << g.y << ", " << g.w << ", " << g.h << ", " << literal(g.left) << ", "
            << literal(g.top) << ", " << literal(g.advance) << "},\n";
    out << "};\n\n} // namespace\n\nconst font_atlas& text_font() {\n"
        << "    static const font_atlas font{texels, " << atlas_width << ", " << height << ", " << first_char << ", "
        << last_char << ", glyphs, " << literal(cap_height) << ", "
        << literal(static_cast<float>(ascent - descent + gap) * scale) << ", "
        << literal(static_cast<float>(-descent) * scale) << ", " << spread << "};\n"
        << "    return font;\n}\n\n} // namespace bl\n";
    for (glyph& g : glyphs) stbtt_FreeSDF(g.field, nullptr);

    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    if (!file) {
        std::cerr << argv[2] << ": cannot be written\n";
        return 1;
    }
    return 0;
}
