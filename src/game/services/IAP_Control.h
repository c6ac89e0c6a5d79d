#pragma once
// The hub for purchase notifications. No purchases service is attached to this game, so it
// only relays: listeners are called when Call_IAP_Listeners is, and nothing is ever bought.
// A purchases service would set the last product and call the listeners.
#include <string>

#include "platform/runtime/runtime.h"

class IAP_Control final : public bl::component {
public:
    // Adds the listener at the end; a listener added twice is called twice.
    void Add_IAP_Listener(bl::callback listener);
    // Takes out the most recently added occurrence of the listener; nothing if absent.
    void Remove_IAP_Listener(bl::callback listener);
    // Calls every listener in the order added. The list is read once at the start, so a
    // listener added or removed during the pass takes effect from the next pass.
    void Call_IAP_Listeners();
    const std::string& Get_Last_Purchased_Product_ID() const { return Last_Purchased_Product_ID; }
    // No purchases service, so there is nothing to restore (the settings popup's button).
    void Restore_Purchases() {}

private:
    bl::listener_list<bl::callback> IAP_Listeners{
        {bl::on_duplicate::keep, bl::on_remove::last_equal, bl::on_pass::snapshot}};
    std::string Last_Purchased_Product_ID;
};
