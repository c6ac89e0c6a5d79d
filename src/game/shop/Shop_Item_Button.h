#pragma once
// One button of the shop list: the item's picture, its price or unlock level, and one view
// for its state. A press goes to the shop screen's click callback; presses on an ad item are
// ignored for Click_Interval seconds after an accepted one, while it waits for its video.
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "shop/Shop_Item.h"

class Shop_Item_Button final : public bl::component {
public:
    // One view per state; Locked_View serves Locked and Level_Locked. Buy_Confirm_Bg is
    // hidden at every refresh and has no state of its own.
    bl::game_object* In_Use_View = nullptr;
    bl::game_object* Owned_View = nullptr;
    bl::game_object* Buyable_View = nullptr;
    bl::game_object* Buy_Confirm_Bg = nullptr;
    bl::game_object* Watch_Ads_View = nullptr;
    bl::game_object* Locked_View = nullptr;
    bl::ui_image* Item_Icon = nullptr;
    bl::ui_text* Item_Price = nullptr;
    // "Lvl " and the unlock level, written for Level_Locked items only.
    bl::ui_text* Unlock_Level = nullptr;

    // Shared by every button.
    static inline float Click_Interval = 5;
    float Click_Countdown = 0;
    bl::callback1<::Shop_Item*> Click_Callback;

    // Binds the button to the item and refreshes it.
    void Init_Button(::Shop_Item* item, bl::callback1<::Shop_Item*> click_callback);
    // Views and texts from the item's state.
    void Update_Button();
    // The button's press, bound in the scene data.
    void Click_Button();

    ::Shop_Item* Get_Shop_Item() const { return Shop_Item; }

protected:
    void update() override;

private:
    bl::game_object* View_For(::Shop_Item::e_Item_State state) const;

    ::Shop_Item* Shop_Item = nullptr;
};
