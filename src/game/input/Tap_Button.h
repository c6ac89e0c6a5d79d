#pragma once
// A button that fires on the press instead of the release: the press runs Button_Event
// once, all its operations in order. Release, click and drag do nothing. Like every button
// it does nothing inside a group that is not interactable, and its drags go on to what holds
// it. It needs something the pointer can hit (an image or a text) on its object or below.
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_pointer_handler.h"

class Tap_Button final : public bl::component, public bl::ui_pointer_handler {
public:
    std::vector<bl::callback> Button_Event;

    void on_pointer_press(bl::vec2 pos) override;
    bool receives_drags() const override { return false; }
};
