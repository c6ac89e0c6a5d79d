#pragma once
// The registry through which every control reaches every other. It refers to the controls;
// the scenes own them. Main_Game_Control fills it when it is created; Game_Control sets and
// empties the two level links.

class Main_Game_Control;
class UI_Control;
class Input_Control;
class Section_Control;
class Game_Control;
class Level_Control;
class Player_Control;
class Camera_Control;
class Audio_Control;
class Analytics_Control;
class Monetization_Control;
class Shop_Control;
class Achievement_Control;
class Settings;
class Game_Elements;

class GDG {
public:
    GDG() = delete;

    static inline ::Main_Game_Control* MGC = nullptr;
    static inline ::Main_Game_Control* Main_Game_Control = nullptr;
    static inline ::UI_Control* UI_Control = nullptr;
    static inline ::Input_Control* Input_Control = nullptr;
    static inline ::Section_Control* Section_Control = nullptr;
    static inline ::Game_Control* Game_Control = nullptr;
    static inline ::Level_Control* Level_Control = nullptr;
    static inline ::Player_Control* Player_Control = nullptr;
    static inline ::Camera_Control* Camera_Control = nullptr;
    static inline ::Audio_Control* Audio_Control = nullptr;
    static inline ::Analytics_Control* Analytics_Control = nullptr;
    static inline ::Monetization_Control* Monetization_Control = nullptr;
    static inline ::Shop_Control* Shop_Control = nullptr;
    static inline ::Achievement_Control* Achievement_Control = nullptr;
    static inline ::Settings* Settings = nullptr;
    static inline ::Game_Elements* Game_Elements = nullptr;

    // Empties every reference (a new game in the same process: tests, soak runs).
    static void Clear();
};
