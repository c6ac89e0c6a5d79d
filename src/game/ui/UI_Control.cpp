#include "ui/UI_Control.h"

#include "ui/Game_Screen.h"

void UI_Control::Update_All() {
    // The in-level screen is the one that shows the coin count.
    if (Game_Screen) Game_Screen->Update_Screen();
}
