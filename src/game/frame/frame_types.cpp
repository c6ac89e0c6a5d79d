/*
 * Enters four component types in the scene-data registry, each under a string name, with member
 * pointers tying field names to the members they fill. The strings stand apart from the C++
 * identifiers: renaming a member alone leaves its registered name as it was, while changing a
 * string changes the name scene data has to use. The function creates no component and keeps no
 * state; it works only on the registry passed in.
 */
#include "frame/frame_types.h"

#include "audio/Audio_Control.h"
#include "flow/Section_Control.h"
#include "frame/Event_Target.h"
#include "frame/Game_Elements.h"
#include "frame/Main_Game_Control.h"
#include "frame/Settings.h"
#include "gameplay/Camera_Control.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "services/Analytics_Control.h"
#include "services/Monetization_Control.h"
#include "shop/Achievement_Control.h"
#include "shop/Shop_Control.h"
#include "ui/Confetti_Control.h"
#include "ui/UI_Control.h"

void register_frame_types(bl::type_registry& reg) {
    // A control pointer added to the class needs its own entry here, or the registry has no field
    // name for it.
    reg.add<Main_Game_Control>("Main_Game_Control")
        .field("UI_Control", &Main_Game_Control::UI_Control)
        .field("Input_Control", &Main_Game_Control::Input_Control)
        .field("Audio_Control", &Main_Game_Control::Audio_Control)
        .field("Section_Control", &Main_Game_Control::Section_Control)
        .field("Game_Control", &Main_Game_Control::Game_Control)
        .field("Game_Elements", &Main_Game_Control::Game_Elements)
        .field("Settings", &Main_Game_Control::Settings)
        .field("Analytics_Control", &Main_Game_Control::Analytics_Control)
        .field("Monetization_Control", &Main_Game_Control::Monetization_Control)
        .field("Shop_Control", &Main_Game_Control::Shop_Control)
        .field("Camera_Control", &Main_Game_Control::Camera_Control)
        .field("Achievement_Control", &Main_Game_Control::Achievement_Control);
    reg.add<Settings>("Settings")
        .field("Player_Control_Template", &Settings::Player_Control_Template)
        .field("Window_Open_Anim_Duration", &Settings::Window_Open_Anim_Duration)
        .field("Window_Open_Anim_Start_Scale", &Settings::Window_Open_Anim_Start_Scale);
    reg.add<Game_Elements>("Game_Elements").field("Confetti_Control", &Game_Elements::Confetti_Control);
    reg.add<Event_Target>("Event_Target");
}
