#pragma once
// The shop's model: every item, the listeners told of each state change, and the save
// record of the items' states (its text form is described in Shop_Data.h).
//
// The items are the active Shop_Item components on this control's object and below it when
// the control is created, in hierarchy order; that order is the shop's order everywhere.
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "shop/Shop_Data.h"
#include "shop/Shop_Item.h"

// Told of every state change made through Shop_Item::Set_State, with the item's name and new
// state.
using Item_Change_Callback = bl::callback1<const Shop_Item_Data&>;

class Shop_Control final : public bl::component {
public:
    // Filled at creation; read by the shop screen and the items themselves.
    std::vector<Shop_Item*> Shop_Items;

    const std::vector<Shop_Item*>& Get_Shop_Items() const { return Shop_Items; }

    // Adding a callback already listed does nothing; removing takes out the first equal one.
    void Add_Item_Change_Listener(Item_Change_Callback callback);
    void Remove_Item_Change_Listener(Item_Change_Callback callback);
    // Calls every listener, in list order, with the item's name and state.
    void Item_Sate_Changed(const Shop_Item& item);

    // The whole shop state as the save record's text.
    std::string Get_Save_Data() const;
    // Applies a saved text: each element's state goes straight into the first item of that
    // name, with no change report; names that match no item are skipped. A text that is not
    // a whole, well-formed record changes nothing and costs one log line.
    void Set_Save_Data(const std::string& data);

    // What the player wears from the shop: among `pieces` (one outfit slot of a catalogue),
    // the piece named by the first item in use, in shop order, whose Outfit_Piece names one
    // of them; nullptr when no item in use stands for a piece of that slot.
    bl::game_object* Get_Piece_In_Use(const std::vector<bl::game_object*>& pieces) const;

protected:
    void awake() override;

private:
    void Set_Shop_Item_Data(const Shop_Item_Data& item_data);

    // A pass walks the live list: a listener may add or remove listeners as it runs.
    bl::listener_list<Item_Change_Callback> Item_Change_Listeners{
        {bl::on_duplicate::ignore, bl::on_remove::first_equal, bl::on_pass::live_list}};
};
