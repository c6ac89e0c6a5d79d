/*
 * Resets the static registry to null; the objects it referred to are not destroyed.
 */
#include "frame/GDG.h"

// A pointer added to GDG needs a line here too, or it would carry over into the next game.
void GDG::Clear() {
    MGC = nullptr;
    Main_Game_Control = nullptr;
    UI_Control = nullptr;
    Input_Control = nullptr;
    Section_Control = nullptr;
    Game_Control = nullptr;
    Level_Control = nullptr;
    Player_Control = nullptr;
    Camera_Control = nullptr;
    Audio_Control = nullptr;
    Analytics_Control = nullptr;
    Monetization_Control = nullptr;
    Shop_Control = nullptr;
    Achievement_Control = nullptr;
    Settings = nullptr;
    Game_Elements = nullptr;
}
