/*
 * Shows the failed screen with its reason and routes the player's choice. Retry takes the level's
 * coins back and goes home, while revive moves the flow on only from RV_Watched, the callback
 * given to the rewarded video.
 */
#include "flow/Level_Failed_Section.h"

#include "flow/flow_access.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "level/Game_Control.h"
#include "services/Monetization_Control.h"
#include "ui/Level_Failed_Screen.h"

void Level_Failed_Section::Start_Section() {
    ::Level_Failed_Screen& screen = *flow::Screens().Level_Failed_Screen;
    screen.Show(bl::callback::bind<&Level_Failed_Section::Retry_Clicked>(this),
                bl::callback::bind<&Level_Failed_Section::Revive_Clicked>(this));
    const ::Player_Control* player = GDG::Player_Control;
    // Without a player, or without its Interactions, the reason falls back to false, that is, not
    // caught.
    screen.Show_Reason(player && player->Interactions && player->Interactions->WasCaught());
}

void Level_Failed_Section::End_Section() { flow::Screens().Level_Failed_Screen->Hide(); }

void Level_Failed_Section::Retry_Clicked() {
    // The interstitial is asked for before the level's coins are taken back.
    GDG::Monetization_Control->Show_Interstitial("Level_Fail");
    GDG::Game_Control->Lose_Current_Level_Coins();
    flow::Hand_Over(*this, flow::Sections().Home_Section);
}

// No hand-over happens here: the section is not ended and its screen not hidden until RV_Watched
// runs, so the revive depends on that callback.
void Level_Failed_Section::Revive_Clicked() {
    GDG::Monetization_Control->Show_Rewarded_Video(bl::callback::bind<&Level_Failed_Section::RV_Watched>(this),
                                                   "Revive");
}

void Level_Failed_Section::RV_Watched() { flow::Hand_Over(*this, flow::Sections().Revive_Game_Section); }
