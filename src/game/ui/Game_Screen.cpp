#include "ui/Game_Screen.h"

#include <string>

#include "frame/GDG.h"
#include "level/Game_Control.h"

namespace {

void Set_Shown(bl::game_object* button, bool shown) {
    if (button) button->set_active(shown);
}

// What each of the three optional buttons does: showing stores the callback, a click runs
// the stored one (kept from an earlier showing when none was given since) and hides the
// button.
void Show_Button(bl::game_object* button, bl::callback& stored, bl::callback clicked) {
    stored = clicked;
    Set_Shown(button, true);
}

void Click_Button(bl::game_object* button, const bl::callback& stored) {
    stored.invoke_if_set();
    Set_Shown(button, false);
}

} // namespace

void Game_Screen::Show() { object().set_active(true); }

void Game_Screen::Hide() { object().set_active(false); }

void Game_Screen::Update_Screen() {
    if (!Coins_Indicator || !GDG::Game_Control) return;
    Coins_Indicator->text = std::to_string(GDG::Game_Control->Coins);
}

void Game_Screen::Show_Rotate_Button(bl::callback rotate_clicked) {
    Show_Button(Rotate_Button, Rotate_Clicked_Callback, rotate_clicked);
}
void Game_Screen::Hide_Rotate_Button() { Set_Shown(Rotate_Button, false); }
void Game_Screen::Rotate_Button_Clicked() { Click_Button(Rotate_Button, Rotate_Clicked_Callback); }

void Game_Screen::Show_Next_Button(bl::callback next_clicked) {
    Show_Button(Next_Button, Next_Clicked_Callback, next_clicked);
}
void Game_Screen::Hide_Next_Button() { Set_Shown(Next_Button, false); }
void Game_Screen::Next_Button_Clicked() { Click_Button(Next_Button, Next_Clicked_Callback); }

void Game_Screen::Show_Start_Button(bl::callback tap_to_start_clicked) {
    Show_Button(Tap_To_Start_Button, Tap_To_Start_Clicked_Callback, tap_to_start_clicked);
}
void Game_Screen::Hide_Start_Button() { Set_Shown(Tap_To_Start_Button, false); }
void Game_Screen::Start_Button_Clicked() { Click_Button(Tap_To_Start_Button, Tap_To_Start_Clicked_Callback); }
