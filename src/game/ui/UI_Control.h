#pragma once
// Holds a reference to every screen and popup of the main scene, reached through GDG.
#include "platform/runtime/runtime.h"

class Screen_Touch;
class Loading_Screen;
class Home_Screen;
class Game_Screen;
class Level_Completed_Screen;
class Level_Failed_Screen;
class Shop_Screen;
class Achievement_Show_Screen;
class Tutorial_Elements;
class Message_Popup;
class Not_Enough_Coins_Popup;

class UI_Control final : public bl::component {
public:
    ::Screen_Touch* Screen_Touch = nullptr;
    ::Loading_Screen* Loading_Screen = nullptr;
    ::Home_Screen* Home_Screen = nullptr;
    ::Game_Screen* Game_Screen = nullptr;
    ::Level_Completed_Screen* Level_Completed_Screen = nullptr;
    ::Level_Failed_Screen* Level_Failed_Screen = nullptr;
    ::Shop_Screen* Shop_Screen = nullptr;
    ::Achievement_Show_Screen* Achievement_Show_Screen = nullptr;
    ::Tutorial_Elements* Tutorial_Elements = nullptr;
    ::Message_Popup* Message_Popup_Control = nullptr;
    ::Not_Enough_Coins_Popup* Not_Enough_Coins_Popup_Control = nullptr;

    // Every screen shows the current coin count.
    void Update_All();
};
