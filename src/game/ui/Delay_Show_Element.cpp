#include "ui/Delay_Show_Element.h"

#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"

void Delay_Show_Element::awake() {
    Get_Element().set_active(false);
    if (Trigger_On_Awake) Show_Element(Delay_Default);
}

// Scheduled on the main control, not on this component: the element may be this very
// object, which stays hidden until the show.
void Delay_Show_Element::Show_Element(float delay) {
    Get_Element().set_active(false);
    if (GDG::MGC) GDG::MGC->Call_Delay(bl::callback::bind<&Delay_Show_Element::Show_Now>(this), delay);
}

void Delay_Show_Element::Show_Now() { Get_Element().set_active(true); }

bl::game_object& Delay_Show_Element::Get_Element() {
    if (!Element) Element = &object();
    return *Element;
}
