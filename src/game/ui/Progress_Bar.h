#pragma once
// A level progress bar: an image drawn filled from its left edge to a fraction 0..1.
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_image.h"

class Progress_Bar final : public bl::component {
public:
    bl::ui_image* Progress_Fill = nullptr;

    // Shows the bar empty.
    void Show();
    void Set_Progress(float ratio);
    void Hide();
};
