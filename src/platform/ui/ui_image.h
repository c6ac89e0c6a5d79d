#pragma once
// An image: a named sprite drawn in its rectangle, tinted by its colour. The renderer draws
// shapes by sprite name; an empty name is a plain rectangle of the colour.
//
// fill_amount fills the image horizontally from its left edge (0 = nothing, 1 = whole), as
// progress bars do. Hit-testing uses the whole rectangle whatever the fill.
#include <string>

#include "platform/ui/ui_graphic.h"

namespace bl {

class ui_image final : public ui_graphic {
public:
    std::string sprite;
    float fill_amount = 1;

    // fill_amount kept within 0..1, for the renderer.
    float fill() const;
};

} // namespace bl
