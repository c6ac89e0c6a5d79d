#pragma once
// The screen of a lost level: revive is offered at once, retry comes back a second after
// the screen is shown. It says how the level was lost: caught by an officer, or at the
// finish with the police still on her tail.
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_text.h"

class Delay_Show_Element;

class Level_Failed_Screen final : public bl::component {
public:
    // Wraps the retry button.
    Delay_Show_Element* Retry_Button = nullptr;
    // Authored: where and what the screen says happened; either text may be left out.
    bl::ui_text* Title_Text = nullptr;
    bl::ui_text* Reason_Text = nullptr;
    std::string Caught_Title, Caught_Reason;
    std::string Finish_Title, Finish_Reason;

    void Show(bl::callback retry_callback, bl::callback revive_callback);
    void Hide();
    void Show_Reason(bool caught);
    void Retry_Clicked();
    void Revive_Clicked();

private:
    bl::callback Retry_Callback;
    bl::callback Revive_Callback;
};
