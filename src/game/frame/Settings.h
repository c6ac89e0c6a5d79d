#pragma once
// Global tunables of the main scene.
#include "platform/runtime/runtime.h"

class Settings final : public bl::component {
public:
    // The player object a revive creates anew; it carries a Player_Control.
    const bl::object_template* Player_Control_Template = nullptr;
    // How long a popup window takes to grow from its start scale to 1.
    float Window_Open_Anim_Duration = 0.35f;
    bl::vec3 Window_Open_Anim_Start_Scale{0.6f, 0.6f, 0.6f};
};
