/*
 * Keeps the camera rig moving along z with the player and blends to a final camera on request.
 * Level play runs Init, which looks the player up and sets the offset; each level update then runs
 * the follow step, which relies on both.
 */
#include "gameplay/Camera_Control.h"

#include <algorithm>
#include <utility>

#include "gameplay/PlayerContainer.h"
#include "level/Game_Control.h"
#include "platform/anim/tween.h"

void Camera_Control::on_enable() {
    if (::Game_Control* game = GDG::Game_Control) {
        game->Add_Level_Play_Listener(bl::callback::bind<&Camera_Control::Init>(this), until_disabled());
        game->Add_Update_Listener(bl::callback::bind<&Camera_Control::Tick>(this), until_disabled());
    }
}

void Camera_Control::Init() {
    _player = owner_world().find_first<::PlayerContainer>();
    IsFollowing = true;
    // Reading the flag also clears it, so one request spares one level play. The player is looked
    // up before this return because a revive replaces her.
    if (std::exchange(_keepFraming, false)) return;
    object().set_world_position({0, 0, 0});
    // The rig is at the origin now, so the offset is the player's own position.
    if (_player) _offset = _player->object().world_position() - object().world_position();
}

void Camera_Control::FollowThePlayer() {
    if (!IsFollowing || !_player) return;
    const float target_z = _player->object().world_position().z + _offset.z;
    // At 0.02 s a frame closes 0.1 of the gap; from 0.2 s on, the clamp makes the rig land on the
    // target instead of overshooting.
    const float t = std::clamp(time().delta * Follow_Rate, 0.0f, 1.0f);
    bl::vec3 rig = object().world_position();
    rig.z += (target_z - rig.z) * t;
    object().set_world_position(rig);
}

void Camera_Control::SetFinalCamera() {
    if (!Main_Camera || !Final_Camera) return;
    bl::game_object& main = Main_Camera->object();
    bl::game_object& final_camera = Final_Camera->object();
    // The final camera's own pose must be read before the main camera's pose overwrites it.
    const bl::vec3 target_position = final_camera.local_position();
    const bl::vec3 target_euler = final_camera.local_euler();
    final_camera.set_local_position(main.local_position());
    final_camera.set_local_euler(main.local_euler());
    // Showing its object is what makes the final camera the one the view is drawn from.
    final_camera.set_active(true);
    bl::tween_local_position(final_camera, target_position, Final_Camera_Duration);
    bl::tween_local_euler(final_camera, target_euler, Final_Camera_Duration);
}
