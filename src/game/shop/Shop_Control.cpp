/*
 * Collects the shop items in its object's tree and uses that list to write and read the save
 * record and to find the outfit piece to wear; it also passes item changes on to listeners. Each
 * item holds its own state and the list only points at it, so awake must run before saving,
 * loading or outfit lookups, which find no items until then.
 */
#include "shop/Shop_Control.h"

#include <algorithm>

#include "platform/services/debug_log.h"

void Shop_Control::awake() {
    Shop_Items.clear();
    object().get_components_in_children(Shop_Items);
}

// ---------------------------------------------------------------- change listeners

void Shop_Control::Add_Item_Change_Listener(Item_Change_Callback callback) { Item_Change_Listeners.add(callback); }

void Shop_Control::Remove_Item_Change_Listener(Item_Change_Callback callback) {
    Item_Change_Listeners.remove(callback);
}

void Shop_Control::Item_Sate_Changed(const Shop_Item& item) {
    Item_Change_Listeners.call(Shop_Item_Data(item.Name(), item.State));
}

// ---------------------------------------------------------------- save record

std::string Shop_Control::Get_Save_Data() const {
    Shop_Data data;
    for (const Shop_Item* item : Shop_Items) data.Shop_Items.emplace_back(item->Name(), item->State);
    return Shop_Data_To_Text(data);
}

void Shop_Control::Set_Save_Data(const std::string& data) {
    Shop_Data record;
    std::string error;
    if (!Shop_Data_From_Text(data, record, error)) {
        bl::debug_log("Shop_Data: " + error + "; every shop item keeps its state");
        return;
    }
    for (const Shop_Item_Data& item_data : record.Shop_Items) Set_Shop_Item_Data(item_data);
}

void Shop_Control::Set_Shop_Item_Data(const Shop_Item_Data& item_data) {
    auto it = std::find_if(Shop_Items.begin(), Shop_Items.end(),
                           [&](const Shop_Item* item) { return item->Name() == item_data.Item_Name; });
    // An unknown name is ignored, and the first item wins if two share one. The state is assigned
    // directly, so loading a record does not call the change listeners from here.
    if (it != Shop_Items.end()) (*it)->State = item_data.Item_State;
}

// ---------------------------------------------------------------- outfit

bl::game_object* Shop_Control::Get_Piece_In_Use(const std::vector<bl::game_object*>& pieces) const {
    // List order decides between several items in use. One whose piece is not among those given
    // does not end the search; the next item is tried.
    for (const Shop_Item* item : Shop_Items) {
        if (item->State != Shop_Item::e_Item_State::In_Use || item->Outfit_Piece.empty()) continue;
        for (bl::game_object* piece : pieces)
            if (piece && piece->name == item->Outfit_Piece) return piece;
    }
    return nullptr;
}
