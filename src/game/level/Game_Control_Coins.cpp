#include "level/Game_Control.h"

#include "level/wrapping_int.h"
#include "platform/services/debug_log.h"
#include "platform/services/key_value_store.h"
#include "shop/Shop_Control.h"
#include "ui/Message_Popup.h"
#include "ui/Not_Enough_Coins_Popup.h"
#include "ui/UI_Control.h"

// Game_Control's coins and save data. The shop's state is saved with them, and the shop pays
// through Spend_Coins: the one deliberate circle between the shop and this control.

namespace {

void Update_All_Screens() {
    if (GDG::UI_Control) GDG::UI_Control->Update_All();
}

} // namespace

// ---------------------------------------------------------------- save data

bl::key_value_store& Game_Control::Store() const { return *owner_world().services.store; }

void Game_Control::Load_Game_State() {
    Load_Game_Data();
    Update_All_Screens();
}

bool Game_Control::Is_Save_Data_Valid() {
    if (Store().get_int("Save_Data_Version", 0) == Save_Data_Version) return true;
    bl::debug_log("Game data invalid!");
    return false;
}

void Game_Control::Load_Game_Data() {
    if (!Is_Save_Data_Valid()) return;
    bl::key_value_store& store = Store();
    Coins = store.get_int("Coins", 0);
    // A level counter authored in the scene data wins over the stored one, and then the
    // stored shop state is left alone too.
    if (Current_Level_Index == 0) {
        Current_Level_Index = store.get_int("Current_Level_Index", 0);
        std::string shop_data = store.get_string("Shop_Data", "");
        if (GDG::Shop_Control) GDG::Shop_Control->Set_Save_Data(shop_data);
    }
    bl::debug_log("Game Data Loaded!");
}

void Game_Control::Save_Game_Data() {
    std::string shop_data = GDG::Shop_Control ? GDG::Shop_Control->Get_Save_Data() : std::string();
    // The four keys land together, so a crash never leaves half of one save. A save the store
    // could not land has its one line from the store; the previous save stays whole, and the
    // fields, still the truth, are written again at the next save.
    bl::key_value_store& store = Store();
    bl::store_group group(store);
    store.set_int("Coins", Coins);
    store.set_int("Current_Level_Index", Current_Level_Index);
    store.set_string("Shop_Data", shop_data);
    store.set_int("Save_Data_Version", Save_Data_Version);
    if (group.commit()) bl::debug_log("Game Data Saved!");
}

void Game_Control::Earn_Coins(std::int32_t amount) {
    Coins = Wrapping_Add(Coins, amount);
    Current_Level_Coins = Wrapping_Add(Current_Level_Coins, amount);
    Update_All_Screens();
}

void Game_Control::Pay_Level_Reward(std::int32_t dollars) {
    const std::int32_t reward = Level_Reward(dollars);
    if (reward != 0) Earn_Coins(reward);
}

bool Game_Control::Spend_Coins(std::int32_t amount) {
    if (Coins >= amount) return Pay(amount);
    if (GDG::UI_Control && GDG::UI_Control->Message_Popup_Control)
        GDG::UI_Control->Message_Popup_Control->Show_Mesage("NOT ENOUGH COINS!");
    return false;
}

bool Game_Control::Spend_Coins(std::int32_t amount, bl::callback callback_after_ad_watch) {
    if (Coins >= amount) return Pay(amount);
    if (GDG::UI_Control && GDG::UI_Control->Not_Enough_Coins_Popup_Control)
        GDG::UI_Control->Not_Enough_Coins_Popup_Control->Show_Offer(amount, callback_after_ad_watch);
    return false;
}

// A balance equal to the price is enough.
bool Game_Control::Pay(std::int32_t amount) {
    Coins = Wrapping_Sub(Coins, amount);
    Update_All_Screens();
    return true;
}

void Game_Control::Lose_Current_Level_Coins() {
    Coins = Wrapping_Sub(Coins, Current_Level_Coins);
    Update_All_Screens();
}
