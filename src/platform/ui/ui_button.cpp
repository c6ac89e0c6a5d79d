/*
 * Checks the button's flag and its groups once per click, so a callback that clears the flag does
 * not stop the later ones or the hook.
 */
#include "platform/ui/ui_button.h"

#include "platform/runtime/object.h"
#include "platform/ui/ui_group.h"

namespace bl {

void invoke_event_list(const std::vector<callback>& events) {
    for (size_t i = 0; i < events.size(); ++i) {
        // A copy, since the running callback may change the list and leave a reference dangling.
        const callback event = events[i];
        event.invoke_if_set();
    }
}

bool ui_button::is_interactable() const { return interactable && ui_group::interactable_at(object()); }

void ui_button::on_pointer_click() {
    if (!is_interactable()) return;
    invoke_event_list(On_Click);
    on_click();
}

} // namespace bl
