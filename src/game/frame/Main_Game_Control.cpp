/*
 * Fills the GDG registry from its own references in awake, starts the flow in start, and offers
 * delayed calls. The order matters: sections reach their screens and controls through GDG, so it
 * must be filled before the loader section runs.
 */
#include "frame/Main_Game_Control.h"

#include "flow/Section_Control.h"

// A reference left null here makes its registry entry null as well. Level_Control and
// Player_Control are not touched.
void Main_Game_Control::awake() {
    GDG::MGC = this;
    GDG::Main_Game_Control = this;
    GDG::UI_Control = UI_Control;
    GDG::Input_Control = Input_Control;
    GDG::Audio_Control = Audio_Control;
    GDG::Section_Control = Section_Control;
    GDG::Game_Control = Game_Control;
    GDG::Camera_Control = Camera_Control;
    GDG::Game_Elements = Game_Elements;
    GDG::Settings = Settings;
    GDG::Analytics_Control = Analytics_Control;
    GDG::Monetization_Control = Monetization_Control;
    GDG::Shop_Control = Shop_Control;
    GDG::Achievement_Control = Achievement_Control;
}

void Main_Game_Control::start() { Start_Game(); }

// Only Section_Control may be missing; once it is present, its Loader_Section must be set, as it
// is used unchecked.
void Main_Game_Control::Start_Game() {
    // A main scene without a flow (a tool's or a test's scene) has nothing to start.
    if (GDG::Section_Control) GDG::Section_Control->Loader_Section->Start_Section();
}

// The wait runs as a routine of this component, so the caller is not held up for the delay.
void Main_Game_Control::Call_Delay(bl::callback call_action, float delay) {
    start_routine(Delay_Caller(call_action, delay));
}

void Main_Game_Control::Call_Next_Frame(bl::callback call_action) { start_routine(Next_Frame_Caller(call_action)); }

std::unique_ptr<bl::routine> Main_Game_Control::Delay_Caller(bl::callback call_action, float delay) {
    return bl::call_after(bl::wait::for_seconds(delay), call_action);
}

std::unique_ptr<bl::routine> Main_Game_Control::Next_Frame_Caller(bl::callback call_action) {
    // The wait ends at the next physics step, so the delay follows the physics rate and not the
    // rendered frames.
    return bl::call_after(bl::wait::next_physics_step(), call_action);
}
