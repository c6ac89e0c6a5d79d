#include "flow/Home_Section.h"

#include "flow/flow_access.h"
#include "ui/Home_Screen.h"

void Home_Section::Start_Section() {
    Showing = true;
    flow::Screens().Home_Screen->Show(bl::callback::bind<&Home_Section::On_Play_Clicked>(this));
}

void Home_Section::End_Section() { flow::Screens().Home_Screen->Hide(); }

void Home_Section::On_Play_Clicked() {
    // The home screen also presses play by itself a second after it shows; whichever report
    // comes second for one showing is dropped.
    if (!Showing) return;
    Showing = false;
    flow::Hand_Over(*this, flow::Sections().Game_Section);
}
