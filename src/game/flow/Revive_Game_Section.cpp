#include "flow/Revive_Game_Section.h"

#include "flow/flow_access.h"
#include "gameplay/Camera_Control.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "ui/Game_Screen.h"

void Revive_Game_Section::Start_Section() { Revive(); }

void Revive_Game_Section::End_Section() { flow::Screens().Game_Screen->Hide(); }

void Revive_Game_Section::Revive() {
    // No cover for a revive: the new player appears where the old one stood.
    GDG::Game_Control->Revive_Player();
    if (GDG::Camera_Control) GDG::Camera_Control->Set_Game_Camera();
    flow::Screens().Game_Screen->Show();
    GDG::Input_Control->Enable_Input();
    GDG::Game_Control->Play_Level();
}

// A revived level still ends through the game section's callbacks, which Game_Control kept;
// these two do the same hand-overs for a flow that passes them instead.
void Revive_Game_Section::On_Level_Completed() { flow::Hand_Over(*this, flow::Sections().Level_Complete_Section); }

void Revive_Game_Section::On_Level_Failed() { flow::Hand_Over(*this, flow::Sections().Level_Failed_Section); }
