/*
 * Plays out a door's use: the sample piece goes, the cabin opens, the effect is released and the
 * door hides itself after a delay. Level play must come first, since Init finds the animator;
 * without one the animation is skipped and the rest still runs.
 */
#include "gameplay/Door.h"

#include "gameplay/Call_After.h"
#include "level/Game_Control.h"
#include "platform/services/debug_log.h"

void Door::on_enable() {
    if (GDG::Game_Control)
        GDG::Game_Control->Add_Level_Play_Listener(bl::callback::bind<&Door::Init>(this), until_disabled());
}

void Door::Init() { _animator = object().get_component<bl::animator>(); }

bl::game_object* Door::Hair_Extra() const {
    bl::game_object* cabin = Dress ? Dress->parent() : nullptr;
    bl::game_object* stand_owner = cabin ? cabin->parent() : nullptr;
    // Index 1 needs at least two children, hence the count check before the access.
    bl::game_object* stand = stand_owner && stand_owner->child_count() > 1 ? stand_owner->child(1) : nullptr;
    return stand && stand->child_count() > 5 ? stand->child(5) : nullptr;
}

void Door::PlayCabinAnimation() {
    if (Dress) Dress->set_active(false);
    if (dressType == DressType::Hair) {
        if (bl::game_object* extra = Hair_Extra()) extra->set_active(false);
        else bl::debug_log("Door " + object().path() + ": no hair stand at Dress/../../[1]/[5] to hide");
    }
    if (_animator) _animator->play("Door_Cabin_Open");
    // Hiding at once would cut off the cabin animation just started.
    Call_After(*this, bl::callback::bind<&Door::Hide>(this), Hide_Delay);
    if (_particle) {
        // Detached, it keeps playing where the door was after the door is hidden.
        _particle->detach();
        _particle->play();
    }
}

void Door::Hide() { object().set_active(false); }
