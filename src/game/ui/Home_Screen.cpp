#include "ui/Home_Screen.h"

#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"
#include "ui/Level_Label.h"

namespace {
constexpr float Auto_Play_Delay = 1.0f;
}

void Home_Screen::Show(bl::callback play_callback) {
    Play_Callback = play_callback;
    object().set_active(true);
    if (Level_Text) Level_Text->text = Level_Label();
    AutoPlayClicked();
}

void Home_Screen::Hide() { object().set_active(false); }

// Scheduled on the main control, which stays active: it fires even if the screen was
// hidden meanwhile, and runs whatever callback is stored by then.
void Home_Screen::AutoPlayClicked() {
    if (GDG::MGC) GDG::MGC->Call_Delay(bl::callback::bind<&Home_Screen::Play_Button_Clicked>(this), Auto_Play_Delay);
}

// A tap on the play button within the first second is followed by the automatic press;
// both reach the callback, and the home section starts one level for one showing.
void Home_Screen::Play_Button_Clicked() { Play_Callback.invoke_if_set(); }
