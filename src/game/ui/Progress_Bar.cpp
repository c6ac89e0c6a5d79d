/*
 * Shows, hides and fills the bar; the ratio is passed on unclamped, so callers keep it within
 * 0..1.
 */
#include "ui/Progress_Bar.h"

void Progress_Bar::Show() {
    object().set_active(true);
    Set_Progress(0);
}

void Progress_Bar::Set_Progress(float ratio) {
    if (Progress_Fill) Progress_Fill->fill_amount = ratio;
}

void Progress_Bar::Hide() { object().set_active(false); }
