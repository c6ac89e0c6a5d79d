#pragma once
// Text drawn in its rectangle in the bundled font, vertically centred and each line aligned
// horizontally as asked. The font size is the glyph height in reference pixels (capitals take
// 0.7 of it). Text that sits over the 3-D view takes an `outline` (its width in reference
// pixels, 0 for none) in `outline_color`, so it reads over sky and road alike.
// A text element without text draws nothing but can still be hit by the pointer.
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/ui_graphic.h"

namespace bl {

enum class text_alignment { left, center, right };

class ui_text : public ui_graphic {
public:
    std::string text;
    float font_size = 48;
    text_alignment alignment = text_alignment::left;
    float outline = 0;
    bl::color outline_color{0.12f, 0.1f, 0.22f, 0.85f};
};

} // namespace bl
