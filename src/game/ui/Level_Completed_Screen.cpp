#include "ui/Level_Completed_Screen.h"

void Level_Completed_Screen::Show(bl::callback next_callback) {
    Next_Callback = next_callback;
    object().set_active(true);
}

void Level_Completed_Screen::Hide() { object().set_active(false); }

void Level_Completed_Screen::Next_Clicked() { Next_Callback.invoke_if_set(); }
