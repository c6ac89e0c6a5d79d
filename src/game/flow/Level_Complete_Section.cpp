#include "flow/Level_Complete_Section.h"

#include "flow/flow_access.h"
#include "services/Monetization_Control.h"
#include "ui/Level_Completed_Screen.h"

void Level_Complete_Section::Start_Section() {
    // The screen comes first, so it is already behind the interstitial when one shows.
    flow::Screens().Level_Completed_Screen->Show(bl::callback::bind<&Level_Complete_Section::Next_Clicked>(this));
    GDG::Monetization_Control->Show_Interstitial("Level_Complete");
}

void Level_Complete_Section::End_Section() { flow::Screens().Level_Completed_Screen->Hide(); }

void Level_Complete_Section::Next_Clicked() {
    flow::Hand_Over(*this, flow::Sections().Achievement_Unlock_Section);
}
