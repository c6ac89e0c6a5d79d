#pragma once
// Two hint graphics the scene data can show and hide: swipe freely, and drag and drop.
#include "platform/runtime/runtime.h"

class Tutorial_Elements final : public bl::component {
public:
    bl::game_object* Swipe_Freely = nullptr;
    bl::game_object* Drag_Drop = nullptr;

    void Show_Swipe_Freely();
    void Hide_Swipe_Freely();
    void Show_Drag_Drop();
    void Hide_Drag_Drop();
};
