#include "level/Game_Control.h"

#include <algorithm>

#include "input/Input_Control.h"
#include "level/Level_Control.h"
#include "level/wrapping_int.h"
#include "platform/services/debug_log.h"
#include "platform/services/key_value_store.h"
#include "services/Analytics_Control.h"
#include "shop/Shop_Control.h"
#include "ui/Message_Popup.h"
#include "ui/Not_Enough_Coins_Popup.h"
#include "ui/UI_Control.h"

namespace {

void Update_All_Screens() {
    if (GDG::UI_Control) GDG::UI_Control->Update_All();
}

} // namespace

// ---------------------------------------------------------------- creation and ticks

void Game_Control::awake() {
    owner_world().add_scene_loaded_listener(bl::callback1<bl::scene*>::bind<&Game_Control::On_Scene_Loaded>(this));
    start_routine(Slow_Update());
}

void Game_Control::update() {
    if (Playing) Update_Listeners.call();
}

void Game_Control::fixed_update() {
    if (Playing) Fixed_Update_Listeners.call();
}

std::unique_ptr<bl::routine> Game_Control::Slow_Update() {
    // The first pass runs at creation; the interval is read again before every wait.
    return bl::make_routine([this]() -> bl::wait {
        if (Playing) Slow_Update_Listeners.call();
        return bl::wait::for_seconds(Slow_Update_Interval);
    });
}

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

// ---------------------------------------------------------------- level lifecycle

int Game_Control::Get_Real_Level_Index(int level) const {
    // Floor remainder, so even a negative counter picks a valid entry.
    int count = static_cast<int>(Levels.size());
    int index = level % count;
    return index < 0 ? index + count : index;
}

std::string Game_Control::Get_Current_Level_Scene_Name() const {
    if (Levels.empty()) return {};
    return Levels[static_cast<size_t>(Get_Real_Level_Index(Current_Level_Index))];
}

void Game_Control::Start_Level(bl::callback level_ready_callback, bl::callback level_completed_callback,
                               bl::callback level_failed_callback) {
    Level_Ready_Callback = level_ready_callback;
    Level_Completed_Callback = level_completed_callback;
    Level_Failed_Callback = level_failed_callback;
    if (Current_Level_Scene) start_routine(Unload_Scene_Completely());
    Load_Level();
}

std::unique_ptr<bl::routine> Game_Control::Unload_Scene_Completely() {
    // The scene is forgotten as soon as its unload is asked for: once the unload is done the
    // reference would point at nothing.
    bl::scene* target = Current_Level_Scene;
    Current_Level_Scene = nullptr;
    return bl::make_routine([this, target, stage = 0]() mutable -> bl::wait {
        if (stage++ == 0) return bl::wait::until(owner_world().unload_scene(*target));
        // Assets are the shared synthesized sounds and scene templates, owned by the
        // scenes themselves, so nothing is left over to release here.
        return bl::wait::finished();
    });
}

void Game_Control::Load_Level() {
    Unset_Links();
    Current_Level_Coins = 0;
    if (Levels.empty()) {
        owner_world().fail_run("Game_Control: Levels is empty, no level to load");
        return;
    }
    Current_Scene_Name = Get_Current_Level_Scene_Name();
    owner_world().load_scene_additive(Current_Scene_Name);
}

void Game_Control::On_Scene_Loaded(bl::scene* s) {
    if (s == nullptr || s->name() == object().owner_scene()->name()) return;
    if (!Set_Links(*s)) return;
    Level_Control->Init_Level(bl::callback::bind<&Game_Control::Level_Completed>(this),
                              bl::callback::bind<&Game_Control::Level_Failed>(this));
    Level_Ready_Callback.invoke_if_set();
    if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Level_Start();
}

// Each failure writes its one line.
bool Game_Control::Set_Links(bl::scene& s) {
    Current_Level_Scene = &s;
    for (int i = 0; i < s.root_count(); ++i) {
        bl::game_object* root = s.root(i);
        if (root->name != "Level_Control") continue;
        // A root of that name without the component cannot be linked either.
        ::Level_Control* level = root->get_component<::Level_Control>();
        if (!level) break;
        if (!level->Player_Control) {
            // Linked, it would start and never end: nothing could win or lose it.
            bl::debug_log("Cannot link to level scene " + s.name() + ": " + root->path() +
                          ": Level_Control.Player_Control is not set");
            return false;
        }
        Level_Control = GDG::Level_Control = level;
        Player_Control = GDG::Player_Control = level->Player_Control;
        return true;
    }
    bl::debug_log("Cannot link to level scene!");
    return false;
}

void Game_Control::Unset_Links() {
    Player_Control = GDG::Player_Control = nullptr;
    Level_Control = GDG::Level_Control = nullptr;
}

void Game_Control::Play_Level() {
    Playing = true;
    if (GDG::Input_Control) GDG::Input_Control->Enable_Input();
    Level_Play_Listeners.call();
}

void Game_Control::Revive_Player() {
    if (!Level_Control) return;
    Level_Control->Revive_Player();
    Player_Control = GDG::Player_Control = Level_Control->Player_Control;
}

void Game_Control::Level_Completed() {
    Level_Ended(Level_Complete_Listeners, Level_Completed_Callback);
    if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Level_Complete();
}

void Game_Control::Level_Failed() {
    Level_Ended(Level_Fail_Listeners, Level_Failed_Callback);
    if (GDG::Analytics_Control) GDG::Analytics_Control->Send_Level_Fail();
}

void Game_Control::Level_Ended(Listener_List& result_listeners, bl::callback result_callback) {
    Playing = false;
    if (GDG::Input_Control) GDG::Input_Control->Disable_Input();
    Level_Stop_Listeners.call();
    result_listeners.call();
    result_callback.invoke_if_set();
}

void Game_Control::Finish_Current_Level() {
    Current_Level_Index = Wrapping_Add(Current_Level_Index, 1);
    Save_Game_Data();
}
