#pragma once
// An element that is hidden and shown again after a delay (the level-failed screen's retry
// button). The show is scheduled on the main control, so it happens even if this element's
// own object is inactive meanwhile, and it is never cancelled.
//
// The component hides its element when it is created, so its object must be active in the
// scene file (under a screen that may start hidden).
#include "platform/runtime/runtime.h"

class Delay_Show_Element final : public bl::component {
public:
    // The element shown; this component's own object when left empty.
    bl::game_object* Element = nullptr;
    // Show the element Delay_Default seconds after creation.
    bool Trigger_On_Awake = false;
    static constexpr float Delay_Default = 1.0f;

    // Hides the element now and shows it `delay` seconds of game time later.
    void Show_Element(float delay);

protected:
    void awake() override;

private:
    void Show_Now();
    // Element, set to this component's own object when it was left empty.
    bl::game_object& Get_Element();
};
