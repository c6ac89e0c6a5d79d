#pragma once
// The bridge between the long-lived controls and the level's player: registers with the
// pointer input, the joystick and the level lifecycle, holds the outcome callbacks, and plays
// the closing feedback when it reports a won or lost level.
#include "frame/GDG.h"
#include "platform/runtime/runtime.h"

class PlayerInteractions;
class PlayerContainer;

class Player_Control final : public bl::component {
public:
    bl::callback _levelCompletedCallback;
    bl::callback _levelFailedCallback;
    ::PlayerInteractions* Interactions = nullptr;
    ::PlayerContainer* Container = nullptr;

    void Init_Player(bl::callback level_complete, bl::callback level_failed);
    void Level_Completed();
    void Level_Failed();

    // Extension points: the player's hooks on the pointer streams, the joystick and the level
    // lifecycle, subscribed from creation to destruction as the game's design lays out, and
    // empty in this game. A player with behaviour of its own fills them in.
    void Start_Player() {}
    void Stop_Player() {}
    void On_Pointer_Down(bl::vec2) {}
    void On_Pointer_Up(bl::vec2) {}
    void On_Drag(bl::vec2) {}
    void On_Joystick(bl::vec2) {}
    void Update_Player_Control() {}
    void Fixed_Update_Player_Control() {}

protected:
    // Registers at creation and unregisters at destruction, not on (de)activation.
    void awake() override;
};
