/*
 * Passes the level's outcome from the player to the callbacks given to Init_Level, stopping the
 * music on the way, and swaps in a new player on a revive. Init_Level must come first, since until
 * then the player has no callbacks into this component.
 */
#include "level/Level_Control.h"

#include "audio/Audio_Control.h"
#include "frame/Settings.h"
#include "gameplay/Player_Control.h"

void Level_Control::Init_Level(bl::callback level_complete, bl::callback level_failed) {
    Level_Completed_Callback = level_complete;
    Level_Failed_Callback = level_failed;
    Give_Player_Callbacks();
}

void Level_Control::Give_Player_Callbacks() {
    if (!Player_Control) return;
    Player_Control->_levelCompletedCallback = bl::callback::bind<&Level_Control::Level_Completed>(this);
    Player_Control->_levelFailedCallback = bl::callback::bind<&Level_Control::Level_Failed>(this);
}

void Level_Control::Level_Completed() {
    if (GDG::Audio_Control) GDG::Audio_Control->Stop(Level_Music);
    Level_Completed_Callback.invoke_if_set();
}

void Level_Control::Level_Failed() {
    if (GDG::Audio_Control) GDG::Audio_Control->Stop(Level_Music);
    Level_Failed_Callback.invoke_if_set();
}

void Level_Control::Revive_Player() {
    if (!Player_Control || !GDG::Settings || !GDG::Settings->Player_Control_Template) return;
    bl::game_object& old_player = Player_Control->object();
    bl::vec3 position = old_player.world_position();
    bl::game_object* fresh =
        owner_world().instantiate(*GDG::Settings->Player_Control_Template, object(), position, bl::vec3{});
    // Game_Control::Revive_Player copies this pointer after the call, so it must already name the
    // new player.
    Player_Control = fresh->get_component<::Player_Control>();
    Give_Player_Callbacks();
    // Destroyed last, after its position was read and the new player took its place.
    owner_world().destroy(old_player);
    if (GDG::Audio_Control) GDG::Audio_Control->Play(Level_Music, true, Audio_Control::e_Audio_Layers::Music);
}
