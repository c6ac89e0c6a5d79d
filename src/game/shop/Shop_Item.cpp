/*
 * A click is routed by the item's current state to a popup, an ad, a purchase or an immediate use,
 * and the last three end in Use_Item, which clears the item's toggle groups and puts it in use.
 * State changes made here pass through Set_State, which tells the shop's listeners when the value
 * differs. The click's callback is kept in the item, so an ad reward or a coin-offer retry that
 * comes later can still call it.
 */
#include "shop/Shop_Item.h"

#include <algorithm>

#include "frame/GDG.h"
#include "level/Game_Control.h"
#include "platform/services/haptics.h"
#include "platform/ui/ui_image.h"
#include "services/Monetization_Control.h"
#include "shop/Shop_Control.h"
#include "ui/Message_Popup.h"
#include "ui/UI_Control.h"

using e_Item_State = Shop_Item::e_Item_State;

// ---------------------------------------------------------------- clicks

void Shop_Item::Item_Button_Clicked(bl::callback click_update_callback) {
    // Stored before the switch because a purchase or an ad reward may complete inside this call
    // and reads the callback from the field.
    Click_Update_Callback = click_update_callback;
    switch (State) {
    case e_Item_State::Level_Locked: Show_Unlock_Level_Popup(); break;
    case e_Item_State::RV_Locked: Watch_Ad_For_Item(); break;
    case e_Item_State::Buyable: Buy_Item(); break;
    case e_Item_State::Owned:
        Use_Item();
        Click_Update_Callback.invoke_if_set();
        break;
    case e_Item_State::Locked:
    case e_Item_State::In_Use: break;
    }
}

void Shop_Item::Show_Unlock_Level_Popup() {
    if (GDG::UI_Control && GDG::UI_Control->Message_Popup_Control)
        GDG::UI_Control->Message_Popup_Control->Show_Mesage("Reach Level " + std::to_string(Shown_Unlock_Level()) +
                                                           " to unlock!");
}

void Shop_Item::Watch_Ad_For_Item() {
    // The reward may arrive inside this call (no ad service delays it).
    if (GDG::Monetization_Control)
        GDG::Monetization_Control->Show_Rewarded_Video(bl::callback::bind<&Shop_Item::Ad_Watched_For_Item>(this),
                                                       "Shop_Item");
    Request_Light_Haptic();
}

void Shop_Item::Ad_Watched_For_Item() {
    // An ad service may report the same success again: it grants nothing twice.
    if (State != e_Item_State::RV_Locked) return;
    // Moves the state off RV_Locked, which is what makes the check above stop a repeated report.
    Use_Item();
    Click_Update_Callback.invoke_if_set();
}

void Shop_Item::Buy_Item() {
    // Too few coins opens the coin offer, which clicks the item again once it has paid out.
    if (!GDG::Game_Control ||
        !GDG::Game_Control->Spend_Coins(Price, bl::callback::bind<&Shop_Item::Click_After_Ad_Watch>(this)))
        return;
    Use_Item();
    Request_Light_Haptic();
    Click_Update_Callback.invoke_if_set();
}

// Runs a whole click with the stored callback, so the state is judged afresh: an item still
// Buyable goes through Spend_Coins again.
void Shop_Item::Click_After_Ad_Watch() { Item_Button_Clicked(Click_Update_Callback); }

// ---------------------------------------------------------------- use and unlock

void Shop_Item::Use_Item() {
    // Replaced items are reported before this one: a Group_01 item in use goes from 5 to 4, then
    // this item goes to 5.
    if (GDG::Shop_Control)
        for (e_Shop_Toggle_Group group : Toggle_Groups) Unuse_Toggle_Group(GDG::Shop_Control->Shop_Items, group);
    Set_State(e_Item_State::In_Use);
    Request_Light_Haptic();
}

void Shop_Item::Unuse_Toggle_Group(const std::vector<Shop_Item*>& shop_items, e_Shop_Toggle_Group toggle_group) {
    // Without the item != this test, using an item already in use would report it Owned and then
    // In_Use again.
    for (Shop_Item* item : shop_items)
        if (item != this && item->State == e_Item_State::In_Use && item->Is_In_Group(toggle_group))
            item->Set_State(e_Item_State::Owned);
}

void Shop_Item::Unuse_Item() {
    if (State == e_Item_State::In_Use) Set_State(e_Item_State::Owned);
}

// Watch_Ads wins over Price, so an ad item with Price 0 becomes RV_Locked and is not put in use.
// The current state is not consulted: the caller must choose the moment, as an Owned item would
// become locked or buyable again.
void Shop_Item::Unlock_Item() {
    if (Watch_Ads)
        Set_State(e_Item_State::RV_Locked);
    else if (Price < 1)
        Use_Item();
    else
        Set_State(e_Item_State::Buyable);
}

// ---------------------------------------------------------------- state

void Shop_Item::Set_State(e_Item_State new_state) {
    if (new_state == State) return;
    // Stored before the report, because listeners are given the state read from the item.
    State = new_state;
    if (GDG::Shop_Control) GDG::Shop_Control->Item_Sate_Changed(*this);
}

bool Shop_Item::Is_In_Group(e_Shop_Toggle_Group group) const {
    return std::find(Toggle_Groups.begin(), Toggle_Groups.end(), group) != Toggle_Groups.end();
}

void Shop_Item::Show_Picture(bl::ui_image& image) const {
    image.sprite = Image;
    image.color = Image_Color;
}

void Shop_Item::Request_Light_Haptic() {
    // The request's defaults are the game's options.
    if (bl::haptics* haptic = owner_world().services.haptic) haptic->play({.pattern = bl::haptic_pattern::light_impact});
}
