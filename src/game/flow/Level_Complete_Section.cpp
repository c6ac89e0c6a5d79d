#include "flow/Level_Complete_Section.h"

#include "flow/flow_access.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "level/Game_Control.h"
#include "services/Monetization_Control.h"
#include "ui/Level_Completed_Screen.h"

namespace {

// The dollars the player picked up in the level just won.
std::int32_t Level_Dollars() {
    const ::Player_Control* player = GDG::Player_Control;
    return player && player->Interactions ? player->Interactions->DollarAmount() : 0;
}

} // namespace

void Level_Complete_Section::Start_Section() {
    // Paid once per win, as the section starts once per won level.
    const std::int32_t dollars = Level_Dollars();
    GDG::Game_Control->Pay_Level_Reward(dollars);
    // The screen comes first, so it is already behind the interstitial when one shows.
    ::Level_Completed_Screen& screen = *flow::Screens().Level_Completed_Screen;
    screen.Show(bl::callback::bind<&Level_Complete_Section::Next_Clicked>(this));
    screen.Show_Results(dollars, GDG::Game_Control->Level_Reward(dollars));
    GDG::Monetization_Control->Show_Interstitial("Level_Complete");
}

void Level_Complete_Section::End_Section() { flow::Screens().Level_Completed_Screen->Hide(); }

void Level_Complete_Section::Next_Clicked() {
    flow::Hand_Over(*this, flow::Sections().Achievement_Unlock_Section);
}
