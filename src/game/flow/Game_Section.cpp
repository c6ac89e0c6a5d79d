/*
 * Covers the view, has Game_Control start a level, and reacts to its three reports. Start_Section
 * launches a two-stage routine that closes input and shows the cover, then starts the level once
 * the fade time has passed. On_Level_Ready uncovers the view and begins play; a win or a loss
 * hands over to the matching section, and that hand-over hides the game screen through
 * End_Section.
 */
#include "flow/Game_Section.h"

#include "flow/flow_access.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "ui/Game_Screen.h"
#include "ui/Loading_Screen.h"

void Game_Section::Start_Section() { start_routine(Level_Start_Sequence()); }

void Game_Section::End_Section() { flow::Screens().Game_Screen->Hide(); }

std::unique_ptr<bl::routine> Game_Section::Level_Start_Sequence() {
    // The lambda owns stage, hence mutable: the first call sees 0 and returns the wait, the next
    // sees 1 and starts the level.
    return bl::make_routine([this, stage = 0]() mutable -> bl::wait {
        if (stage++ == 0) {
            GDG::Input_Control->Disable_Input();
            ::Loading_Screen& cover = *flow::Screens().Loading_Screen;
            cover.Show();
            // Wait until the view is fully covered before the level scene is swapped.
            return bl::wait::for_seconds(cover.Fade_Duration);
        }
        GDG::Game_Control->Start_Level(bl::callback::bind<&Game_Section::On_Level_Ready>(this),
                                       bl::callback::bind<&Game_Section::On_Level_Completed>(this),
                                       bl::callback::bind<&Game_Section::On_Level_Failed>(this));
        return bl::wait::finished();
    });
}

void Game_Section::On_Level_Ready() {
    flow::Screens().Loading_Screen->Hide();
    flow::Screens().Game_Screen->Show();
    GDG::Game_Control->Play_Level();
}

void Game_Section::On_Level_Completed() { flow::Hand_Over(*this, flow::Sections().Level_Complete_Section); }

void Game_Section::On_Level_Failed() { flow::Hand_Over(*this, flow::Sections().Level_Failed_Section); }
