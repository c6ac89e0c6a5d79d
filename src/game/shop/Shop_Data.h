#pragma once
// The saved shop record: every item's name and state, and its text form, the value the save
// data stores under "Shop_Data":
//
//   {"Shop_Items":[{"Item_Name":"Top_Red","Item_State":5},{"Item_Name":"Cap_Blue","Item_State":1}]}
//
// Compact JSON (no spaces or line breaks), one element per item in shop order, each with
// "Item_Name" (standard JSON escaping) then "Item_State" (the e_Item_State number, 0 to 5).
// With no items the text is {"Shop_Items":[]}.
#include <string>
#include <string_view>
#include <vector>

#include "shop/Shop_Item.h"

struct Shop_Item_Data {
    Shop_Item_Data(std::string item_name, Shop_Item::e_Item_State item_state)
        : Item_Name(std::move(item_name)), Item_State(item_state) {}

    std::string Item_Name;
    Shop_Item::e_Item_State Item_State;
};

struct Shop_Data {
    std::vector<Shop_Item_Data> Shop_Items;
};

// The record's text form.
std::string Shop_Data_To_Text(const Shop_Data& data);
// Reads a text of that form as a whole. On a text that does not parse or has another shape
// (a missing member, a wrong type, a state outside 0 to 5) it returns false, leaves `out`
// empty and gives the reason with the place it was found ("Shop_Items[1].Item_State: ...").
// Members other than the record's own are ignored.
bool Shop_Data_From_Text(std::string_view text, Shop_Data& out, std::string& error);
