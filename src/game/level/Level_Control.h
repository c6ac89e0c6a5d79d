#pragma once
// The level's side of the link to the main scene, on the level scene's root object named
// "Level_Control": hands the player its outcome callbacks, forwards the outcome to
// Game_Control, stops the level music, and on a revive replaces the player in place.
#include <string>

#include "frame/GDG.h"
#include "platform/runtime/runtime.h"

class Level_Control final : public bl::component {
public:
    ::Player_Control* Player_Control = nullptr;
    std::string Level_Music;

    void Init_Level(bl::callback level_complete, bl::callback level_failed);
    void Revive_Player();

private:
    void Level_Completed();
    void Level_Failed();
    void Give_Player_Callbacks();

    bl::callback Level_Completed_Callback;
    bl::callback Level_Failed_Callback;
};
