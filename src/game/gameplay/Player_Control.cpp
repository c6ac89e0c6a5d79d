/*
 * Ties the player to the pointer, joystick and level streams at creation, and turns a reported
 * result into a callback followed by feedback. Init_Player stores the two callbacks; a result
 * reported before it still plays its feedback, as unset callbacks are skipped. Controls reached
 * through GDG are tested for null, so a missing one costs just its own part.
 */
#include "gameplay/Player_Control.h"

#include "audio/Audio_Control.h"
#include "frame/Game_Elements.h"
#include "input/Input_Control.h"
#include "input/Joystick_Control.h"
#include "level/Game_Control.h"
#include "ui/Confetti_Control.h"

namespace {

using Pointer_Callback = bl::callback1<bl::vec2>;

} // namespace

// Subscribed from creation to destruction, not only while enabled.
void Player_Control::awake() {
    bl::subscriptions& held = until_destroyed();
    if (::Input_Control* input = GDG::Input_Control) {
        input->Add_Pointer_Down_Listener(Pointer_Callback::bind<&Player_Control::On_Pointer_Down>(this), held);
        input->Add_Pointer_Up_Listener(Pointer_Callback::bind<&Player_Control::On_Pointer_Up>(this), held);
        input->Add_Drag_Listener(Pointer_Callback::bind<&Player_Control::On_Drag>(this), held);
        // Input_Control fills this pointer in its own awake, so that must have run first; while it
        // is null the joystick subscription is skipped and not tried again here.
        if (input->Joystick_Control)
            input->Joystick_Control->Add_Joystick_Listener(Pointer_Callback::bind<&Player_Control::On_Joystick>(this),
                                                           held);
    }
    if (::Game_Control* game = GDG::Game_Control) {
        game->Add_Level_Play_Listener(bl::callback::bind<&Player_Control::Start_Player>(this), held);
        game->Add_Level_Stop_Listener(bl::callback::bind<&Player_Control::Stop_Player>(this), held);
        game->Add_Update_Listener(bl::callback::bind<&Player_Control::Update_Player_Control>(this), held);
        game->Add_Fixed_Update_Listener(bl::callback::bind<&Player_Control::Fixed_Update_Player_Control>(this), held);
    }
}

void Player_Control::Init_Player(bl::callback level_complete, bl::callback level_failed) {
    _levelCompletedCallback = level_complete;
    _levelFailedCallback = level_failed;
}

void Player_Control::Level_Completed() {
    // The callback runs before the feedback. Nothing records that a result was given, so a second
    // call repeats both.
    _levelCompletedCallback.invoke_if_set();
    if (GDG::Game_Elements && GDG::Game_Elements->Confetti_Control) GDG::Game_Elements->Confetti_Control->Play_Confetti();
    if (GDG::Audio_Control) {
        GDG::Audio_Control->Play_Success();
        GDG::Audio_Control->Play_Haptic_Success();
    }
}

void Player_Control::Level_Failed() {
    _levelFailedCallback.invoke_if_set();
    if (GDG::Audio_Control) {
        GDG::Audio_Control->Play_Fail();
        GDG::Audio_Control->Play_Haptic_Failure();
    }
}
