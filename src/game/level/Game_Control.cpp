#include "level/Game_Control.h"

#include "input/Input_Control.h"
#include "level/Level_Control.h"
#include "level/wrapping_int.h"
#include "platform/services/debug_log.h"
#include "services/Analytics_Control.h"

// Game_Control's level lifecycle: the levels, play, the ticks and the listener lists. Its
// coins and save data are in Game_Control_Coins.cpp.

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
