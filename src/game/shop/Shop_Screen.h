#pragma once
// The shop screen: one button per shop item in a horizontally scrolling list, built afresh
// each time the screen opens and torn down when it closes. Closing saves the game. Show and
// Hide are bound in the scene data to the shop's open and close buttons. It shows the coin
// balance while open, refreshed with every change of the coins.
#include <map>

#include "platform/runtime/runtime.h"
#include "platform/ui/ui_scroll_list.h"
#include "platform/ui/ui_text.h"
#include "shop/Shop_Item.h"

class Shop_Screen final : public bl::component {
public:
    // Copied once per item; carries a Shop_Item_Button.
    const bl::object_template* Item_Button_Template = nullptr;
    bl::ui_scroll_list* Scroll_Rect = nullptr;
    // The list's content: the item buttons are its children.
    bl::game_object* Shop_Menu_Content = nullptr;
    bl::ui_text* Coins_Indicator = nullptr;

    void Show();
    void Hide();
    // Writes the coin balance; UI_Control calls it after every change of the coins.
    void Update_Balance();

private:
    // A press accepted by an item's button; the item's state before it is what the
    // completed click is judged by.
    void Button_Clicked(Shop_Item* shop_item);
    // A click has completed a use, a purchase or an ad reward.
    void Click_Update(Shop_Item* shop_item, Shop_Item::e_Item_State prev_state);
    void Build_Shop_Menu();
    void Update_Buttons();

    // The click-update callback handed to an item with each press: it carries the item and
    // its state at the press. The item keeps the callback until its next click, and a
    // purchase may complete long after the press (through the coin offer), so each item's
    // pending click lives as long as the screen, not as long as a button.
    struct Pending_Click {
        Shop_Screen* screen = nullptr;
        Shop_Item* item = nullptr;
        Shop_Item::e_Item_State prev_state = Shop_Item::e_Item_State::Locked;
        void Completed() { screen->Click_Update(item, prev_state); }
    };
    std::map<const Shop_Item*, Pending_Click> Pending_Clicks;
};
