#pragma once
// A line of bitmap text drawn in its rectangle, vertically centred and aligned
// horizontally as asked. The font size is the glyph height in reference pixels.
// A text element without text draws nothing but can still be hit by the pointer.
#include <string>

#include "platform/ui/ui_graphic.h"

namespace bl {

enum class text_alignment { left, center, right };

class ui_text : public ui_graphic {
public:
    std::string text;
    float font_size = 48;
    text_alignment alignment = text_alignment::left;
};

} // namespace bl
