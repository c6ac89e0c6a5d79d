#include "shop/Achievement_Show_Screen.h"

#include <string>

#include "audio/Audio_Control.h"
#include "frame/GDG.h"
#include "platform/services/haptics.h"
#include "services/Analytics_Control.h"
#include "shop/Shop_Item.h"
#include "ui/Delay_Show_Element.h"

using e_Item_State = Shop_Item::e_Item_State;

namespace {

void Play_Menu_Click() {
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Menu_Click();
}

Analytics_Control* Analytics() { return GDG::Analytics_Control; }

} // namespace

// ---------------------------------------------------------------- presenting

void Achievement_Show_Screen::Show_Screen(const Unlock_Info& unlocked_item, bl::callback show_complete_callback) {
    Click_Countdown = 0;
    Show_Complete_Callback = show_complete_callback;
    Unlocked_Item = unlocked_item.Shop_Item;
    object().set_active(true);
    if (Info_Text) Info_Text->text = "Free";
    if (Unlocked_Item->State == e_Item_State::RV_Locked)
        Show_RV_Claim_Buttons();
    else if (Unlocked_Item->Price < 1)
        Show_Regular_Claim_Buttons();
    else
        Show_Buy_Now_Buttons();
    if (Item_Image) Unlocked_Item->Show_Picture(*Item_Image);
    if (Item_View) Item_View->play("Item_Animation");
    if (GDG::Audio_Control) GDG::Audio_Control->Play_New_Item();
    // Straight to the haptics facility (the request's defaults are the game's options): this
    // one does not follow the haptics switch.
    if (bl::haptics* haptic = owner_world().services.haptic) haptic->play({.pattern = bl::haptic_pattern::success});
}

void Achievement_Show_Screen::Hide_Screen() { object().set_active(false); }

void Achievement_Show_Screen::Show_RV_Claim_Buttons() {
    // Not "Free" above a button that asks for an ad.
    if (Info_Text) Info_Text->text = "YOURS FOR ONE AD";
    Show_Button_Set(RV_Claim_Buttons);
    if (RV_Skip_Button) RV_Skip_Button->Show_Element(1.0f);
}

void Achievement_Show_Screen::Show_Regular_Claim_Buttons() { Show_Button_Set(Free_Claim_Buttons); }

void Achievement_Show_Screen::Show_Buy_Now_Buttons() {
    if (Info_Text) Info_Text->text = "$" + std::to_string(Unlocked_Item->Price);
    Show_Button_Set(Buy_Now_Buttons);
}

void Achievement_Show_Screen::Show_Button_Set(bl::game_object* shown) {
    for (bl::game_object* set : {RV_Claim_Buttons, Free_Claim_Buttons, Buy_Now_Buttons})
        if (set) set->set_active(set == shown);
}

// ---------------------------------------------------------------- buttons

void Achievement_Show_Screen::Watch_Ad_Clicked() {
    if (!Unlocked_Item || Click_Countdown > 0) return;
    Click_Countdown = Click_Interval;
    // The video pays out inside this call: the item is put in use and the screen completes
    // before the press's own click sound and report.
    Unlocked_Item->Item_Button_Clicked(
        bl::callback::bind<&Achievement_Show_Screen::Ad_Watched_For_Item_On_Level_Unlock>(this));
    Play_Menu_Click();
    if (Analytics()) Analytics()->Send_Watch_Ad_Clicked_On_Unlock_Screen(Unlocked_Item->Name());
}

void Achievement_Show_Screen::Ad_Watched_For_Item_On_Level_Unlock() {
    Play_Menu_Click();
    Complete();
}

void Achievement_Show_Screen::Skip_Clicked() {
    if (!Unlocked_Item) return;
    Play_Menu_Click();
    if (Analytics()) Analytics()->Send_Skip_Clicked_On_Unlock_Screen(Unlocked_Item->Name());
    Complete();
}

void Achievement_Show_Screen::Claim_Clicked() {
    if (!Unlocked_Item) return;
    // A free item is already in use since its unlock, so this click changes nothing for it.
    Unlocked_Item->Item_Button_Clicked({});
    Play_Menu_Click();
    Complete();
}

void Achievement_Show_Screen::Buy_Now_Clicked() {
    if (!Unlocked_Item) return;
    // With too few coins the coin offer opens and the screen stays up; the purchase, if the
    // offer's video pays out, calls Buy_Complete then.
    Unlocked_Item->Item_Button_Clicked(bl::callback::bind<&Achievement_Show_Screen::Buy_Complete>(this));
    Play_Menu_Click();
    if (Analytics()) Analytics()->Send_Buy_Now_Clicked_On_Unlock_Screen(Unlocked_Item->Name());
}

void Achievement_Show_Screen::Buy_Complete() {
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Buy_Item();
    Complete();
}

void Achievement_Show_Screen::Complete() {
    const bl::callback done = Show_Complete_Callback;
    Show_Complete_Callback = {};
    done.invoke_if_set();
}

void Achievement_Show_Screen::update() {
    if (Click_Countdown > 0) Click_Countdown -= time().delta;
}
