#pragma once
// One outfit item of the shop and its state machine. Clicks come from the shop screen and
// the unlock screen, the level unlock from Achievement_Control, the ad reward from the ad
// control and the retry after the coin offer from the not-enough-coins popup. Every state
// change goes through Set_State, which reports it to Shop_Control's change listeners.
//
// The item's identity is the name of its scene object: the save record and the reports use it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/ui/color.h"

namespace bl {
class ui_image;
}

class Shop_Item final : public bl::component {
public:
    // The numbers are stored in the save record and must not change.
    enum class e_Item_State : std::int32_t {
        Locked = 0,       // cannot be obtained; clicks do nothing
        Level_Locked = 1, // waits for its unlock level; a click names the level
        RV_Locked = 2,    // obtainable by watching a rewarded video
        Buyable = 3,      // obtainable for Price coins
        Owned = 4,
        In_Use = 5,
    };
    enum class e_Shop_Toggle_Group : std::int32_t { Group_01 = 0, Group_02 = 1 };

    // The picture shown by the shop button and the unlock screen: a sprite drawn in a colour
    // (the renderer draws sprites as shapes, so the colour is what tells items apart).
    std::string Image;
    bl::color Image_Color;
    // Scene data sets the starting state; the saved record overrides it.
    e_Item_State State = e_Item_State::RV_Locked;
    // Shown in the shop and in the locked message. Items of the unlock table get the table's
    // level when Achievement_Control is created.
    std::int32_t Unlock_Level = 0;
    // The level the player sees for Unlock_Level: the counter starts at 0, the levels on
    // screen at 1, so the item that unlocks on winning the third level shows 3.
    std::int64_t Shown_Unlock_Level() const { return std::int64_t{Unlock_Level} + 1; }
    // On unlock the item becomes obtainable by a rewarded video instead of by coins.
    bool Watch_Ads = true;
    // Coins; below 1 means free.
    std::int32_t Price = 0;
    // Using the item takes every other item in use out of use in each of these groups.
    std::vector<e_Shop_Toggle_Group> Toggle_Groups;
    // The name of the outfit piece this item puts on the player while it is in use, matched
    // by name against the player's catalogue of pieces (see Shop_Control::Get_Piece_In_Use).
    std::string Outfit_Piece;
    // The callback passed with the latest click; called once that click completes a use, a
    // purchase or an ad reward.
    bl::callback Click_Update_Callback;

    // The click entry point of the shop screen and the unlock screen.
    void Item_Button_Clicked(bl::callback click_update_callback);
    // The item's unlock level has been reached.
    void Unlock_Item();
    // Success callback of the item's rewarded video.
    void Ad_Watched_For_Item();
    // Takes the item out of use (In_Use becomes Owned; other states stay).
    void Unuse_Item();
    // Stores the state and reports the change; setting the current state reports nothing.
    void Set_State(e_Item_State new_state);

    bool Is_In_Group(e_Shop_Toggle_Group group) const;
    // Draws the item's picture (sprite and colour) in `image`.
    void Show_Picture(bl::ui_image& image) const;
    std::string Name() const { return std::string(object().name); }

private:
    void Show_Unlock_Level_Popup();
    void Watch_Ad_For_Item();
    void Buy_Item();
    // Retry after the not-enough-coins offer has paid out Price coins.
    void Click_After_Ad_Watch();
    void Use_Item();
    // Every other item of the group that is in use becomes Owned.
    void Unuse_Toggle_Group(const std::vector<Shop_Item*>& shop_items, e_Shop_Toggle_Group toggle_group);
    // Light impact straight to the haptics facility: shop feedback does not follow the
    // haptics switch of the settings.
    void Request_Light_Haptic();
};
