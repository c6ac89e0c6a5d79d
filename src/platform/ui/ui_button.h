#pragma once
// A clickable element: a press released over the same element runs its On_Click event
// list, in order, then the on_click hook. A button that is not interactable, or sits in a
// group that is not, still catches the pointer but does nothing.
//
// The button needs something the pointer can hit (an image or a text) on its object or
// below it.
#include <vector>

#include "platform/runtime/callback.h"
#include "platform/runtime/component.h"
#include "platform/ui/ui_pointer_handler.h"

namespace bl {

// Runs every set callback of an authored event list, by index in case one changes the list.
void invoke_event_list(const std::vector<callback>& events);

class ui_button final : public component, public ui_pointer_handler {
public:
    std::vector<callback> On_Click;
    bool interactable = true;

    // Its own flag and every enclosing group's.
    bool is_interactable() const;

    void on_pointer_click() final;
    // Drags over a button belong to what holds it (a scrolling list).
    bool receives_drags() const override { return false; }

protected:
    // For buttons with behaviour of their own; runs after On_Click.
    virtual void on_click() {}
};

} // namespace bl
