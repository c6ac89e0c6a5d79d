#include "flow/Home_Section.h"

#include "flow/flow_access.h"
#include "shop/Shop_Screen.h"
#include "ui/Home_Screen.h"

void Home_Section::Start_Section() {
    Showing = true;
    flow::Screens().Home_Screen->Show(bl::callback::bind<&Home_Section::On_Play_Clicked>(this));
}

void Home_Section::End_Section() { flow::Screens().Home_Screen->Hide(); }

void Home_Section::On_Play_Clicked() {
    // The home screen also presses play by itself a second after it shows; whichever report
    // comes second for one showing is dropped. A play report while the shop is open (the
    // automatic one) is dropped too: the level would start under the shop. The player
    // presses play once she has closed it.
    if (!Showing || Shop_Open()) return;
    Showing = false;
    flow::Hand_Over(*this, flow::Sections().Game_Section);
}

bool Home_Section::Shop_Open() {
    const ::Shop_Screen* shop = flow::Screens().Shop_Screen;
    return shop && shop->object().active_in_hierarchy();
}
