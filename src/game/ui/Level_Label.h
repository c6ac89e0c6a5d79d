#pragma once
// The level's name as the screens show it: "LEVEL 3" for the third level, counted from 1
// however often the level list has repeated.
#include <string>

#include "frame/GDG.h"
#include "level/Game_Control.h"

inline std::string Level_Label() {
    const int number = GDG::Game_Control ? GDG::Game_Control->Current_Level_Index + 1 : 1;
    return "LEVEL " + std::to_string(number);
}
