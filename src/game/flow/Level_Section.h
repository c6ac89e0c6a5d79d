#pragma once
// A piece of a level scene that stays hidden until it is started, runs its own small
// interaction and reports when it is done. Its object hides itself when it is created
// unless it was started first, so a sub-section authored visible waits to be started.
//
// Derived sections give their own start and the three pointer steps; they report
// completion with End_Section. The object stays shown after completion.
#include "platform/runtime/runtime.h"

class Level_Section : public bl::component {
public:
    bl::callback Section_Completed_Callback;

    // Shows the object (creating it if it was never active) and runs the own start.
    virtual void Start_Section(bl::callback section_completed);

    virtual void On_Pointer_Down(bl::vec2 pos) = 0;
    virtual void On_Drag(bl::vec2 pos) = 0;
    virtual void On_Pointer_Up(bl::vec2 pos) = 0;

protected:
    // The sub-section's own start.
    virtual void Start_Section() = 0;
    // Reports completion to the callback given at the start, if any.
    virtual void End_Section();

    void awake() override;

private:
    bool Started_Section = false;
};
