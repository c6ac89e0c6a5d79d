#pragma once
// An element that is hidden and shown again after a delay (the level-failed screen's retry
// button). The show is scheduled on the main control, so it happens even if this element's
// own object is inactive meanwhile, and it is never cancelled.
#include "platform/runtime/runtime.h"

class Delay_Show_Element : public bl::component {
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
};
