#pragma once
// One entry of the level unlock table: the shop item it unlocks and the level index from
// which it does. In a scene file: {"Shop_Item": "/Shop/Items/Cap_Red", "Unlock_Level": 3}.
#include <cstdint>

class Shop_Item;

struct Unlock_Info {
    ::Shop_Item* Shop_Item = nullptr;
    std::int32_t Unlock_Level = 0;
};
