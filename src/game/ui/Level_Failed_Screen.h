#pragma once
// The screen of a lost level: revive is offered at once, retry comes back a second after
// the screen is shown.
#include "platform/runtime/runtime.h"

class Delay_Show_Element;

class Level_Failed_Screen : public bl::component {
public:
    // Wraps the retry button.
    Delay_Show_Element* Retry_Button = nullptr;

    void Show(bl::callback retry_callback, bl::callback revive_callback);
    void Hide();
    void Retry_Clicked();
    void Revive_Clicked();

private:
    bl::callback Retry_Callback;
    bl::callback Revive_Callback;
};
