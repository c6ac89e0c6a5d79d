/*
 * Runs the button's event list wherever the press lands, if interactable.
 */
#include "input/Tap_Button.h"

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_group.h"

void Tap_Button::on_pointer_press(bl::vec2 pos) {
    (void)pos;
    if (bl::ui_group::interactable_at(object())) bl::invoke_event_list(Button_Event);
}
