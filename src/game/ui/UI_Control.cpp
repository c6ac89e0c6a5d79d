#include "ui/UI_Control.h"

#include "shop/Shop_Screen.h"
#include "ui/Game_Screen.h"

void UI_Control::Update_All() {
    // The in-level screen and the shop show the coin count.
    if (Game_Screen) Game_Screen->Update_Screen();
    if (Shop_Screen) Shop_Screen->Update_Balance();
}
