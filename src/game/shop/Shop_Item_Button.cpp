/*
 * Shows one shop item as a list button and forwards presses on it. Init_Button binds the item and
 * draws it; later changes appear only when Update_Button is called again, since nothing here
 * watches the item's state. Click_Button and update share the countdown that holds back repeated
 * presses on an ad item.
 */
#include "shop/Shop_Item_Button.h"

#include <string>

#include "audio/Audio_Control.h"
#include "frame/GDG.h"

using e_Item_State = Shop_Item::e_Item_State;

namespace {

void Set_Shown(bl::game_object* view, bool shown) {
    if (view) view->set_active(shown);
}

} // namespace

void Shop_Item_Button::Init_Button(::Shop_Item* item, bl::callback1<::Shop_Item*> click_callback) {
    Shop_Item = item;
    Click_Callback = click_callback;
    Update_Button();
}

void Shop_Item_Button::Update_Button() {
    if (!Shop_Item) return;
    // All views go off first, so the view left from an earlier state cannot stay on beside the new
    // one.
    for (bl::game_object* view : {In_Use_View, Owned_View, Buyable_View, Buy_Confirm_Bg, Watch_Ads_View, Locked_View})
        Set_Shown(view, false);
    if (Item_Icon) Shop_Item->Show_Picture(*Item_Icon);
    if (Item_Price) Item_Price->text = std::to_string(Shop_Item->Price);
    // Other states keep the template's text.
    if (Unlock_Level && Shop_Item->State == e_Item_State::Level_Locked && Shop_Item->Unlock_Level >= 1)
        Unlock_Level->text = "Lvl " + std::to_string(Shop_Item->Shown_Unlock_Level());
    Set_Shown(View_For(Shop_Item->State), true);
}

bl::game_object* Shop_Item_Button::View_For(e_Item_State state) const {
    switch (state) {
    case e_Item_State::Locked:
    case e_Item_State::Level_Locked: return Locked_View;
    case e_Item_State::RV_Locked: return Watch_Ads_View;
    case e_Item_State::Buyable: return Buyable_View;
    case e_Item_State::Owned: return Owned_View;
    case e_Item_State::In_Use: return In_Use_View;
    }
    // Reached only for a value outside the enum; Set_Shown accepts the null and no view is shown.
    return nullptr;
}

void Shop_Item_Button::Click_Button() {
    if (!Shop_Item) return;
    if (Shop_Item->State == e_Item_State::RV_Locked && Click_Countdown > 0) return;
    // Armed by presses in other states too, but it blocks only in RV_Locked. At 5 seconds, a
    // second press 2 seconds later finds about 3 left and is dropped.
    Click_Countdown = Click_Interval;
    if (Shop_Item->State != e_Item_State::In_Use && GDG::Audio_Control) GDG::Audio_Control->Play_Menu_Click();
    Click_Callback.invoke_if_set(Shop_Item);
}

void Shop_Item_Button::update() {
    // The guard only runs down while the item still waits for its video.
    if (Shop_Item && Shop_Item->State == e_Item_State::RV_Locked && Click_Countdown > 0)
        Click_Countdown -= time().delta;
}
