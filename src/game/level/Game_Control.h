#pragma once
// Game_Control owns the levels and play: the level scene list, loading, linking and
// unloading a level scene, the Playing switch with the ticks and level-event listener lists
// that reach gameplay, and the saved progress (coins, level counter, shop state).
#include <cstdint>
#include <string>
#include <vector>

#include "frame/GDG.h"
#include "platform/runtime/runtime.h"

class Game_Control : public bl::component {
public:
    // ---- progress (saved)
    std::int32_t Coins = 0;
    std::int32_t Current_Level_Coins = 0;
    std::int32_t Current_Level_Index = 0;

    // ---- level reward (scene data): coins paid per dollar picked up in a won level; 0 pays
    // nothing, so dollars stay a count of the level alone
    std::int32_t Coins_Per_Dollar = 0;

    // ---- levels
    std::vector<std::string> Levels;
    std::string Current_Scene_Name;
    ::Player_Control* Player_Control = nullptr;
    ::Level_Control* Level_Control = nullptr;
    bool Playing = false;

    // Save data.
    void Load_Game_State();
    void Save_Game_Data();
    void Earn_Coins(std::int32_t amount);
    bool Spend_Coins(std::int32_t amount);
    bool Spend_Coins(std::int32_t amount, bl::callback callback_after_ad_watch);
    void Lose_Current_Level_Coins();
    // The coins a won level pays for `dollars` picked up in it.
    std::int32_t Level_Reward(std::int32_t dollars) const { return dollars * Coins_Per_Dollar; }
    // Pays the reward of the level just won through Earn_Coins (the save after the unlock
    // step keeps it); a reward of 0 changes nothing.
    void Pay_Level_Reward(std::int32_t dollars);

    // Level lifecycle.
    void Start_Level(bl::callback level_ready_callback, bl::callback level_completed_callback,
                     bl::callback level_failed_callback);
    void Play_Level();
    void Revive_Player();
    void Finish_Current_Level();
    std::string Get_Current_Level_Scene_Name() const;

    // Listener lists: adding a callback already present does nothing; removing takes out the
    // first equal one. Each pass walks the list by index, re-reading its length before each
    // call, so an add during a pass is called in it and a self-removal skips the next entry.
    void Add_Update_Listener(bl::callback c) { Add(Update_Listeners, c); }
    void Add_Fixed_Update_Listener(bl::callback c) { Add(Fixed_Update_Listeners, c); }
    void Add_Slow_Update_Listener(bl::callback c) { Add(Slow_Update_Listeners, c); }
    void Add_Level_Play_Listener(bl::callback c) { Add(Level_Play_Listeners, c); }
    void Add_Level_Stop_Listener(bl::callback c) { Add(Level_Stop_Listeners, c); }
    void Add_Level_Complete_Listener(bl::callback c) { Add(Level_Complete_Listeners, c); }
    void Add_Level_Fail_Listener(bl::callback c) { Add(Level_Fail_Listeners, c); }
    void Remove_Update_Listener(bl::callback c) { Remove(Update_Listeners, c); }
    void Remove_Fixed_Update_Listener(bl::callback c) { Remove(Fixed_Update_Listeners, c); }
    void Remove_Slow_Update_Listener(bl::callback c) { Remove(Slow_Update_Listeners, c); }
    void Remove_Level_Play_Listener(bl::callback c) { Remove(Level_Play_Listeners, c); }
    void Remove_Level_Stop_Listener(bl::callback c) { Remove(Level_Stop_Listeners, c); }
    void Remove_Level_Complete_Listener(bl::callback c) { Remove(Level_Complete_Listeners, c); }
    void Remove_Level_Fail_Listener(bl::callback c) { Remove(Level_Fail_Listeners, c); }

protected:
    void awake() override;
    void update() override;
    void fixed_update() override;

private:
    using Listener_List = std::vector<bl::callback>;
    static void Add(Listener_List& list, bl::callback c);
    static void Remove(Listener_List& list, bl::callback c);
    static void Call(const Listener_List& list);

    void Load_Game_Data();
    bool Pay(std::int32_t amount);
    bool Is_Save_Data_Valid();
    void Load_Level();
    void On_Scene_Loaded(bl::scene* s);
    bool Set_Links(bl::scene& s);
    void Unset_Links();
    int Get_Real_Level_Index(int level) const;
    std::unique_ptr<bl::routine> Unload_Scene_Completely();
    std::unique_ptr<bl::routine> Slow_Update();
    void Level_Completed();
    void Level_Failed();
    void Level_Ended(const Listener_List& result_listeners, bl::callback result_callback);
    bl::key_value_store& Store() const;

    std::int32_t Save_Data_Version = 1;
    bl::scene* Current_Level_Scene = nullptr;
    bl::callback Level_Ready_Callback;
    bl::callback Level_Completed_Callback;
    bl::callback Level_Failed_Callback;
    float Slow_Update_Interval = 0.1f;
    Listener_List Update_Listeners;
    Listener_List Fixed_Update_Listeners;
    Listener_List Slow_Update_Listeners;
    Listener_List Level_Play_Listeners;
    Listener_List Level_Stop_Listeners;
    Listener_List Level_Complete_Listeners;
    Listener_List Level_Fail_Listeners;
};
