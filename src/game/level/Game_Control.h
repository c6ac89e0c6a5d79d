#pragma once
// Game_Control owns the levels and play, and the saved progress. Its two halves are kept
// apart: the coins and save data (Game_Control_Coins.cpp), which save the shop's state with
// them and which the shop pays through, the one deliberate circle between the shop and this
// control; and the level lifecycle (Game_Control.cpp): the level scene list, loading,
// linking and unloading a level scene, the Playing switch with the ticks and level-event
// listener lists that reach gameplay.
#include <cstdint>
#include <string>
#include <vector>

#include "frame/GDG.h"
#include "level/wrapping_int.h"
#include "platform/runtime/runtime.h"

class Game_Control final : public bl::component {
    // ================================================================ coins and save data
public:
    std::int32_t Coins = 0;
    std::int32_t Current_Level_Coins = 0;
    std::int32_t Current_Level_Index = 0; // the level counter, saved here, advanced below

    // Level reward (scene data): coins paid per dollar picked up in a won level; 0 pays
    // nothing, so dollars stay a count of the level alone.
    std::int32_t Coins_Per_Dollar = 0;

    void Load_Game_State();
    void Save_Game_Data();
    void Earn_Coins(std::int32_t amount);
    bool Spend_Coins(std::int32_t amount);
    bool Spend_Coins(std::int32_t amount, bl::callback callback_after_ad_watch);
    void Lose_Current_Level_Coins();
    // The coins a won level pays for `dollars` picked up in it.
    std::int32_t Level_Reward(std::int32_t dollars) const { return Wrapping_Mul(dollars, Coins_Per_Dollar); }
    // Pays the reward of the level just won through Earn_Coins (the save after the unlock
    // step keeps it); a reward of 0 changes nothing.
    void Pay_Level_Reward(std::int32_t dollars);

private:
    void Load_Game_Data();
    bool Pay(std::int32_t amount);
    bool Is_Save_Data_Valid();
    bl::key_value_store& Store() const;

    std::int32_t Save_Data_Version = 1;

    // ================================================================ level lifecycle
public:
    std::vector<std::string> Levels;
    std::string Current_Scene_Name;
    ::Player_Control* Player_Control = nullptr;
    ::Level_Control* Level_Control = nullptr;
    bool Playing = false;

    void Start_Level(bl::callback level_ready_callback, bl::callback level_completed_callback,
                     bl::callback level_failed_callback);
    void Play_Level();
    void Revive_Player();
    void Finish_Current_Level();
    std::string Get_Current_Level_Scene_Name() const;

    // Listener lists (List_Rules below). The lists gameplay subscribes to also take the
    // subscriber's holder, which removes the callback again when the subscriber is disabled
    // or destroyed (bl::component::until_disabled, until_destroyed).
    void Add_Update_Listener(bl::callback c) { Update_Listeners.add(c); }
    void Add_Fixed_Update_Listener(bl::callback c) { Fixed_Update_Listeners.add(c); }
    void Add_Slow_Update_Listener(bl::callback c) { Slow_Update_Listeners.add(c); }
    void Add_Level_Play_Listener(bl::callback c) { Level_Play_Listeners.add(c); }
    void Add_Level_Stop_Listener(bl::callback c) { Level_Stop_Listeners.add(c); }
    void Add_Level_Complete_Listener(bl::callback c) { Level_Complete_Listeners.add(c); }
    void Add_Level_Fail_Listener(bl::callback c) { Level_Fail_Listeners.add(c); }
    void Remove_Update_Listener(bl::callback c) { Update_Listeners.remove(c); }
    void Remove_Fixed_Update_Listener(bl::callback c) { Fixed_Update_Listeners.remove(c); }
    void Remove_Slow_Update_Listener(bl::callback c) { Slow_Update_Listeners.remove(c); }
    void Remove_Level_Play_Listener(bl::callback c) { Level_Play_Listeners.remove(c); }
    void Remove_Level_Stop_Listener(bl::callback c) { Level_Stop_Listeners.remove(c); }
    void Remove_Level_Complete_Listener(bl::callback c) { Level_Complete_Listeners.remove(c); }
    void Remove_Level_Fail_Listener(bl::callback c) { Level_Fail_Listeners.remove(c); }
    void Add_Update_Listener(bl::callback c, bl::subscriptions& held) { held.add(Update_Listeners, c); }
    void Add_Fixed_Update_Listener(bl::callback c, bl::subscriptions& held) { held.add(Fixed_Update_Listeners, c); }
    void Add_Slow_Update_Listener(bl::callback c, bl::subscriptions& held) { held.add(Slow_Update_Listeners, c); }
    void Add_Level_Play_Listener(bl::callback c, bl::subscriptions& held) { held.add(Level_Play_Listeners, c); }
    void Add_Level_Stop_Listener(bl::callback c, bl::subscriptions& held) { held.add(Level_Stop_Listeners, c); }

protected:
    void awake() override;
    void update() override;
    void fixed_update() override;

private:
    // A callback stands at most once in a list; removing takes out the equal one. A pass
    // walks the live list by index, re-reading its length before each call, so an add during
    // a pass is called in it and a self-removal skips the next entry.
    using Listener_List = bl::listener_list<bl::callback>;
    static constexpr bl::listener_rules List_Rules{bl::on_duplicate::ignore, bl::on_remove::first_equal,
                                                   bl::on_pass::live_list};

    void Load_Level();
    void On_Scene_Loaded(bl::scene* s);
    bool Set_Links(bl::scene& s);
    void Unset_Links();
    int Get_Real_Level_Index(int level) const;
    std::unique_ptr<bl::routine> Unload_Scene_Completely();
    std::unique_ptr<bl::routine> Slow_Update();
    void Level_Completed();
    void Level_Failed();
    void Level_Ended(Listener_List& result_listeners, bl::callback result_callback);

    bl::scene* Current_Level_Scene = nullptr;
    bl::callback Level_Ready_Callback;
    bl::callback Level_Completed_Callback;
    bl::callback Level_Failed_Callback;
    float Slow_Update_Interval = 0.1f;
    Listener_List Update_Listeners{List_Rules};
    Listener_List Fixed_Update_Listeners{List_Rules};
    Listener_List Slow_Update_Listeners{List_Rules};
    Listener_List Level_Play_Listeners{List_Rules};
    Listener_List Level_Stop_Listeners{List_Rules};
    Listener_List Level_Complete_Listeners{List_Rules};
    Listener_List Level_Fail_Listeners{List_Rules};
};
