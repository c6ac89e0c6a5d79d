/*
 * Drives the lost level's screen: Show stores both callbacks before the screen appears, and
 * Show_Reason fills the texts in a call of its own.
 */
#include "ui/Level_Failed_Screen.h"

#include "ui/Delay_Show_Element.h"

namespace {
// Revive is offered at once; retry comes back after this many seconds.
constexpr float Retry_Delay = 1.0f;
} // namespace

void Level_Failed_Screen::Show(bl::callback retry_callback, bl::callback revive_callback) {
    Retry_Callback = retry_callback;
    Revive_Callback = revive_callback;
    object().set_active(true);
    // Show_Element also hides the button at once, so one left visible by an earlier loss goes away
    // again first.
    if (Retry_Button) Retry_Button->Show_Element(Retry_Delay);
}

void Level_Failed_Screen::Hide() { object().set_active(false); }

void Level_Failed_Screen::Show_Reason(bool caught) {
    if (Title_Text) Title_Text->text = caught ? Caught_Title : Finish_Title;
    if (Reason_Text) Reason_Text->text = caught ? Caught_Reason : Finish_Reason;
}

void Level_Failed_Screen::Retry_Clicked() { Retry_Callback.invoke_if_set(); }

void Level_Failed_Screen::Revive_Clicked() { Revive_Callback.invoke_if_set(); }
