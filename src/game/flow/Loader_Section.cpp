/*
 * Shows the loading screen, loads the saved state, then waits a tenth of a second before hiding
 * the screen and starting home.
 */
#include "flow/Loader_Section.h"

#include "flow/flow_access.h"
#include "level/Game_Control.h"
#include "ui/Loading_Screen.h"

void Loader_Section::Start_Section() {
    flow::Screens().Loading_Screen->Show(0.0f);
    GDG::Game_Control->Load_Game_State();
    End_Section();
}

// Ending this section already starts its successor, so passing it to flow::Hand_Over would start a
// section twice.
void Loader_Section::End_Section() { start_routine(Hide_Loader()); }

std::unique_ptr<bl::routine> Loader_Section::Hide_Loader() {
    // The wait starts only once the saved state is in memory.
    return bl::make_routine([stage = 0]() mutable -> bl::wait {
        if (stage++ == 0) return bl::wait::for_seconds(0.1);
        flow::Screens().Loading_Screen->Hide();
        flow::Sections().Home_Section->Start_Section();
        return bl::wait::finished();
    });
}
