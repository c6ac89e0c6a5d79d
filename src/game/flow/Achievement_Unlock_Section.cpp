#include "flow/Achievement_Unlock_Section.h"

#include "flow/flow_access.h"
#include "level/Game_Control.h"
#include "shop/Achievement_Control.h"

void Achievement_Unlock_Section::Start_Section() {
    // Judged against the counter of the level just won; it advances only afterwards.
    GDG::Achievement_Control->Unlock_Achievements(
        bl::callback::bind<&Achievement_Unlock_Section::Unlock_Show_Complete>(this));
}

void Achievement_Unlock_Section::Unlock_Show_Complete() {
    GDG::Game_Control->Finish_Current_Level();
    flow::Hand_Over(*this, flow::Sections().Game_Section);
}
