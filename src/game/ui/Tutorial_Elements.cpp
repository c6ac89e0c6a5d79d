/*
 * Switches each of the two hint objects on or off, doing nothing when the scene left its pointer
 * unset.
 */
#include "ui/Tutorial_Elements.h"

namespace {
void Set_Shown(bl::game_object* hint, bool shown) {
    if (hint) hint->set_active(shown);
}
} // namespace

void Tutorial_Elements::Show_Swipe_Freely() { Set_Shown(Swipe_Freely, true); }
void Tutorial_Elements::Hide_Swipe_Freely() { Set_Shown(Swipe_Freely, false); }
void Tutorial_Elements::Show_Drag_Drop() { Set_Shown(Drag_Drop, true); }
void Tutorial_Elements::Hide_Drag_Drop() { Set_Shown(Drag_Drop, false); }
