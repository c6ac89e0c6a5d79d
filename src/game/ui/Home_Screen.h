#pragma once
// The home screen. It requests play by itself one second after it is shown; a play button
// in the scene data may request it earlier. The screen passes on every request; the home
// section ignores all but the first of one showing.
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_text.h"

class Home_Screen final : public bl::component {
public:
    bl::ui_text* Level_Text = nullptr; // optional: the level that PLAY starts, "LEVEL 3"

    // Stores the callback, shows the screen and schedules the automatic press.
    void Show(bl::callback play_callback);
    void Hide();
    // Schedules Play_Button_Clicked 1 s of game time from now, on the main control.
    void AutoPlayClicked();
    // Runs the play callback.
    void Play_Button_Clicked();

private:
    bl::callback Play_Callback;
};
