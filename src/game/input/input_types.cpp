#include "input/input_types.h"

#include "input/Input_Control.h"
#include "input/Joystick_Control.h"
#include "input/Screen_Touch.h"
#include "input/Tap_Button.h"
#include "input/Touchable.h"

// Touchable and Screen_Touch build on the toolkit's text element, so the UI types must be
// registered in the same registry (register_ui_types) for their inherited fields.
void register_input_types(bl::type_registry& reg) {
    reg.add<Input_Control>("Input_Control")
        .operation<&Input_Control::Enable_Input>("Enable_Input")
        .operation<&Input_Control::Disable_Input>("Disable_Input");
    reg.add<Joystick_Control>("Joystick_Control")
        .field("Dead_Zone", &Joystick_Control::Dead_Zone)
        .field("Joystick_Scale", &Joystick_Control::Joystick_Scale);
    reg.add<Touchable, bl::ui_text>("Touchable");
    reg.add<Screen_Touch, Touchable>("Screen_Touch");
    reg.add<Tap_Button>("Tap_Button").field("Button_Event", &Tap_Button::Button_Event);
}
