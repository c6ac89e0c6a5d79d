/*
 * Registers the two level controls under the names scene files use for them, each with the members
 * that can be reached by name. The strings are separate from the C++ identifiers: a member can be
 * renamed here without touching scene data, while changing a string breaks the data that uses it.
 */
#include "level/level_types.h"

#include "gameplay/Player_Control.h"
#include "level/Game_Control.h"
#include "level/Level_Control.h"

void register_level_types(bl::type_registry& reg) {
    reg.add<Game_Control>("Game_Control")
        .field("Levels", &Game_Control::Levels)
        .field("Current_Level_Index", &Game_Control::Current_Level_Index)
        .field("Coins", &Game_Control::Coins)
        .field("Coins_Per_Dollar", &Game_Control::Coins_Per_Dollar)
        .operation<&Game_Control::Play_Level>("Play_Level")
        .operation<&Game_Control::Revive_Player>("Revive_Player")
        .operation<&Game_Control::Finish_Current_Level>("Finish_Current_Level")
        .operation<&Game_Control::Save_Game_Data>("Save_Game_Data");
    reg.add<Level_Control>("Level_Control")
        .field("Player_Control", &Level_Control::Player_Control)
        .field("Level_Music", &Level_Control::Level_Music)
        .operation<&Level_Control::Revive_Player>("Revive_Player");
}
