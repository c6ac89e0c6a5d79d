#pragma once
// The full-screen element through which all gameplay touches enter: it hands the UI's
// press and release positions and drag deltas, unchanged, to GDG's Input_Control. It is an
// invisible touch area itself; its rectangle (the whole screen) and its place in the draw
// order (below the screens and popups, which catch their own touches first) are scene data.
#include "input/Touchable.h"
#include "platform/ui/ui_pointer_handler.h"

class Screen_Touch final : public Touchable, public bl::ui_pointer_handler {
public:
    void on_pointer_press(bl::vec2 pos) override;
    void on_pointer_release(bl::vec2 pos) override;
    void on_pointer_drag(bl::vec2 delta) override;
};
