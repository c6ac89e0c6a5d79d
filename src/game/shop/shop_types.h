#pragma once
// Scene-file registration of the shop and the unlock screen, and the reader of an
// unlock-table entry:
//
//   {"Shop_Item": "/Shop/Items/Cap_Red", "Unlock_Level": 3}   (both keys required)
#include "platform/scene_data/type_registry.h"
#include "shop/Unlock_Info.h"

void register_shop_types(bl::type_registry& reg);

bool read_field(const bl::scene_json& j, Unlock_Info& out, bl::read_context& ctx);
