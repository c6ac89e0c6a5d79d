#pragma once
// The text font: one atlas of signed distance fields, one per printable ASCII character,
// made from the bundled TrueType font at build time (tools/font_atlas). A texel is 128 on a
// glyph's outline, more inside, less outside, changing by 128 / spread per texel; cutting the
// field at 128 with a soft edge one window pixel wide draws the letter crisp at any size.
//
// Metrics are in atlas texels, y down from the baseline: scale them by
// (wanted cap height / cap_height) for a text size.
namespace bl {

struct font_glyph {
    int x, y, width, height; // where its field sits in the atlas
    float left, top;         // from the pen on the baseline to the field's top-left corner
    float advance;           // how far the pen moves on
};

struct font_atlas {
    const unsigned char* texels; // width * height bytes, top row first
    int width, height;
    int first_char, last_char;
    const font_glyph* glyphs; // first_char .. last_char
    float cap_height;         // a capital's height above the baseline
    float line_height;        // from one baseline to the next
    float descent;            // how far descenders reach below the baseline
    int spread;               // texels from the outline to where the field runs out

    // The glyph of `c`; characters the atlas lacks get '?'.
    const font_glyph& glyph(char c) const {
        const int code = static_cast<unsigned char>(c);
        return glyphs[(code >= first_char && code <= last_char ? code : '?') - first_char];
    }
};

// The bundled font (generated source).
const font_atlas& text_font();

} // namespace bl
