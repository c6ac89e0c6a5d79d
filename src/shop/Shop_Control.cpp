#include "shop/Shop_Control.h"

// Interim until the shop's items land: a shop with no items.
std::string Shop_Control::Get_Save_Data() const { return "{\"Shop_Items\":[]}"; }
void Shop_Control::Set_Save_Data(const std::string&) {}
