#include "gameplay/PlayerContainer.h"

#include <algorithm>

#include "audio/Audio_Control.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"

void PlayerContainer::on_enable() {
    if (::Game_Control* game = GDG::Game_Control) {
        game->Add_Level_Play_Listener(bl::callback::bind<&PlayerContainer::Init>(this), until_disabled());
        game->Add_Update_Listener(bl::callback::bind<&PlayerContainer::Tick>(this), until_disabled());
        game->Add_Level_Stop_Listener(bl::callback::bind<&PlayerContainer::OnLevelStop>(this), until_disabled());
    }
    if (::Input_Control* input = GDG::Input_Control) {
        input->Add_Drag_Listener(Pointer_Callback::bind<&PlayerContainer::DragPlayer>(this), until_disabled());
        input->Add_Pointer_Down_Listener(Pointer_Callback::bind<&PlayerContainer::PointerDown>(this), until_disabled());
    }
}

void PlayerContainer::Tick() {
    if (IsFinished || !_isTapToStartPressed) return;
    // Frame time keeps the speed the same whatever the frame rate.
    bl::vec3 p = object().local_position();
    p.z += time().delta * forwardSpeed;
    object().set_local_position(p);
}

void PlayerContainer::DragPlayer(bl::vec2 delta) {
    if (IsFinished) return;
    bl::vec3 p = object().world_position();
    // Below the left bound becomes the left bound, above the right one the right one.
    p.x = std::min(std::max(p.x + delta.x * Steer_Per_Pixel, _leftBound), _rightBound);
    object().set_world_position(p);
}

void PlayerContainer::OnLevelStop() {
    if (_tapToStartText) _tapToStartText->set_active(false);
}

void PlayerContainer::PointerDown(bl::vec2) {
    if (_once) return;
    _isTapToStartPressed = true;
    if (_tapToStartText) _tapToStartText->set_active(false);
    // The "TAP TO START" prompt answers like a button.
    if (GDG::Audio_Control) GDG::Audio_Control->Play_Menu_Click();
    _once = true;
}
