/*
 * Connects scene-file text to the shop's C++ types. register_shop_types gives the registry the
 * names of enum values, components, fields and operations, and read_field turns one unlock-table
 * object into an Unlock_Info. The quoted names are the ones scene files use, so changing one means
 * changing the scenes that mention it.
 */
#include "shop/shop_types.h"

#include <string>

#include "platform/ui/ui_types.h"
#include "shop/Achievement_Control.h"
#include "shop/Achievement_Show_Screen.h"
#include "shop/Shop_Control.h"
#include "shop/Shop_Item.h"
#include "shop/Shop_Item_Button.h"
#include "shop/Shop_Screen.h"
#include "ui/Delay_Show_Element.h"

// Works in two passes: the first requires both keys, the second reads the members in the order
// they come and refuses unknown keys. On a false return `out` may be half filled, for example with
// Shop_Item set when Unlock_Level could not be read, so use it only after true.
bool read_field(const bl::scene_json& j, Unlock_Info& out, bl::read_context& ctx) {
    if (!j.is_object()) return ctx.fail_expected("an object {\"Shop_Item\": PATH, \"Unlock_Level\": N}", j);
    for (const char* key : {"Shop_Item", "Unlock_Level"})
        if (!j.contains(key)) {
            // Kept alive until the return, so the missing key is still in scope when the failure
            // is recorded.
            bl::read_context::scope at(ctx, ".", key);
            return ctx.fail("required");
        }
    for (const auto& [key, value] : j.members()) {
        bl::read_context::scope at(ctx, ".", key);
        if (key == "Shop_Item") {
            if (!bl::read_field(value, out.Shop_Item, ctx)) return false;
        } else if (key == "Unlock_Level") {
            if (!bl::read_field(value, out.Unlock_Level, ctx)) return false;
        } else {
            // An entry with both required keys and a third one still fails here, so an extra key
            // cannot go unnoticed.
            return ctx.fail("unknown key");
        }
    }
    // Both values have been read by now: the first loop proved the keys present, and the second
    // returns on a value it cannot read.
    return true;
}

void register_shop_types(bl::type_registry& reg) {
    using State = Shop_Item::e_Item_State;
    using Group = Shop_Item::e_Shop_Toggle_Group;
    // Scenes write a state by name while the save record stores its number, so renaming an entry
    // here touches scenes and renumbering the enum touches saves. A new state needs its own entry
    // before a scene can name it.
    reg.add_enum<State>("e_Item_State", {{"Locked", State::Locked},
                                         {"Level_Locked", State::Level_Locked},
                                         {"RV_Locked", State::RV_Locked},
                                         {"Buyable", State::Buyable},
                                         {"Owned", State::Owned},
                                         {"In_Use", State::In_Use}});
    reg.add_enum<Group>("e_Shop_Toggle_Group", {{"Group_01", Group::Group_01}, {"Group_02", Group::Group_02}});

    // Click_Update_Callback is not a scene field: each Item_Button_Clicked call sets it at run
    // time.
    reg.add<Shop_Item>("Shop_Item")
        .field("Image", &Shop_Item::Image)
        .field("Image_Color", &Shop_Item::Image_Color)
        .field("State", &Shop_Item::State)
        .field("Unlock_Level", &Shop_Item::Unlock_Level)
        .field("Watch_Ads", &Shop_Item::Watch_Ads)
        .field("Price", &Shop_Item::Price)
        .field("Toggle_Groups", &Shop_Item::Toggle_Groups)
        .field("Outfit_Piece", &Shop_Item::Outfit_Piece);
    // Has no fields, as its item list is built at creation and its listeners are added by calls.
    reg.add<Shop_Control>("Shop_Control");

    reg.add<Shop_Screen>("Shop_Screen")
        .field("Item_Button_Template", &Shop_Screen::Item_Button_Template)
        .field("Scroll_Rect", &Shop_Screen::Scroll_Rect)
        .field("Shop_Menu_Content", &Shop_Screen::Shop_Menu_Content)
        .field("Coins_Indicator", &Shop_Screen::Coins_Indicator)
        .operation<&Shop_Screen::Show>("Show")
        .operation<&Shop_Screen::Hide>("Hide");
    // Click_Interval is static, one value for all buttons, so it is not listed as a field of each.
    // The item and the click callback are also absent, because Init_Button supplies them.
    reg.add<Shop_Item_Button>("Shop_Item_Button")
        .field("In_Use_View", &Shop_Item_Button::In_Use_View)
        .field("Owned_View", &Shop_Item_Button::Owned_View)
        .field("Buyable_View", &Shop_Item_Button::Buyable_View)
        .field("Buy_Confirm_Bg", &Shop_Item_Button::Buy_Confirm_Bg)
        .field("Watch_Ads_View", &Shop_Item_Button::Watch_Ads_View)
        .field("Locked_View", &Shop_Item_Button::Locked_View)
        .field("Item_Icon", &Shop_Item_Button::Item_Icon)
        .field("Item_Price", &Shop_Item_Button::Item_Price)
        .field("Unlock_Level", &Shop_Item_Button::Unlock_Level)
        .operation<&Shop_Item_Button::Click_Button>("Click_Button");

    reg.add<Achievement_Control>("Achievement_Control").field("Achievements", &Achievement_Control::Achievements);
    // Each entry pairs a string with a member pointer. Renaming only the member stops the build,
    // while changing only the string still compiles and affects just the scene files.
    reg.add<Achievement_Show_Screen>("Achievement_Show_Screen")
        .field("Item_View", &Achievement_Show_Screen::Item_View)
        .field("Item_Image", &Achievement_Show_Screen::Item_Image)
        .field("RV_Claim_Buttons", &Achievement_Show_Screen::RV_Claim_Buttons)
        .field("RV_Skip_Button", &Achievement_Show_Screen::RV_Skip_Button)
        .field("Free_Claim_Buttons", &Achievement_Show_Screen::Free_Claim_Buttons)
        .field("Buy_Now_Buttons", &Achievement_Show_Screen::Buy_Now_Buttons)
        .field("Info_Text", &Achievement_Show_Screen::Info_Text)
        .operation<&Achievement_Show_Screen::Watch_Ad_Clicked>("Watch_Ad_Clicked")
        .operation<&Achievement_Show_Screen::Skip_Clicked>("Skip_Clicked")
        .operation<&Achievement_Show_Screen::Claim_Clicked>("Claim_Clicked")
        .operation<&Achievement_Show_Screen::Buy_Now_Clicked>("Buy_Now_Clicked")
        .operation<&Achievement_Show_Screen::Hide_Screen>("Hide_Screen");
}
