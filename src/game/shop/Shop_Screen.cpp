/*
 * Opens and closes the shop list, passes a press on to its item and refreshes the buttons when the
 * click completes. A press first records the item's state in Pending_Clicks; the item later calls
 * back through that record, and Click_Update uses the earlier state to choose the sound and the
 * analytics event.
 */
#include "shop/Shop_Screen.h"

#include <string>
#include <vector>

#include "audio/Audio_Control.h"
#include "frame/GDG.h"
#include "level/Game_Control.h"
#include "services/Analytics_Control.h"
#include "shop/Shop_Control.h"
#include "shop/Shop_Item_Button.h"

using e_Item_State = Shop_Item::e_Item_State;

namespace {

void Play_Menu_Click() {
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Menu_Click();
}

} // namespace

void Shop_Screen::Show() {
    object().set_active(true);
    Build_Shop_Menu();
    Update_Balance();
    Play_Menu_Click();
}

void Shop_Screen::Update_Balance() {
    if (Coins_Indicator && GDG::Game_Control) Coins_Indicator->text = std::to_string(GDG::Game_Control->Coins);
}

void Shop_Screen::Hide() {
    object().set_active(false);
    // Build_Shop_Menu only adds buttons, so without this the next Show would list every item
    // twice.
    if (Shop_Menu_Content)
        for (bl::game_object& item : Shop_Menu_Content->children()) owner_world().destroy(item);
    // Saved on every close, changed or not.
    if (GDG::Game_Control) GDG::Game_Control->Save_Game_Data();
    Play_Menu_Click();
}

void Shop_Screen::Build_Shop_Menu() {
    if (!Item_Button_Template || !Shop_Menu_Content || !GDG::Shop_Control) return;
    const auto click = bl::callback1<Shop_Item*>::bind<&Shop_Screen::Button_Clicked>(this);
    for (Shop_Item* item : GDG::Shop_Control->Shop_Items) {
        bl::game_object* copy =
            owner_world().instantiate(*Item_Button_Template, *Shop_Menu_Content, Shop_Menu_Content->world_position());
        if (auto* button = copy->get_component<Shop_Item_Button>()) button->Init_Button(item, click);
    }
    if (Scroll_Rect) Scroll_Rect->scroll_to_start();
}

void Shop_Screen::Button_Clicked(Shop_Item* shop_item) {
    // A std::map keeps its elements in place as others are added, so the address bound below stays
    // valid. Another press on the same item overwrites its entry.
    Pending_Click& pending = Pending_Clicks[shop_item];
    // The state is copied before the click is handed on, because the item may already be In_Use
    // when the next call returns.
    pending = {this, shop_item, shop_item->State};
    shop_item->Item_Button_Clicked(bl::callback::bind<&Pending_Click::Completed>(&pending));
}

void Shop_Screen::Click_Update(Shop_Item* shop_item, e_Item_State prev_state) {
    // The item's own State has changed by now and could not tell a purchase from an ad reward.
    // Using an Owned item matches neither branch and only refreshes the buttons.
    if (prev_state == e_Item_State::Buyable) {
        if (GDG::Audio_Control) GDG::Audio_Control->Play_Buy_Item();
        if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Buy_Now_Clicked_On_Shop(shop_item->Name());
    } else if (prev_state == e_Item_State::RV_Locked) {
        Play_Menu_Click();
        if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Watch_Ad_Clicked_On_Shop(shop_item->Name());
    }
    Update_Buttons();
}

void Shop_Screen::Update_Buttons() {
    if (!Shop_Menu_Content) return;
    std::vector<Shop_Item_Button*> buttons;
    Shop_Menu_Content->get_components_in_children(buttons);
    // Every button is refreshed, not just the pressed one, since using an item can turn others
    // from In_Use to Owned.
    for (Shop_Item_Button* button : buttons) button->Update_Button();
}
