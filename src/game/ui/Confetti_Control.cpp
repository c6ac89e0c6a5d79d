/*
 * Clears leftover confetti on each level play, for as long as this component stays enabled.
 */
#include "ui/Confetti_Control.h"

#include "level/Game_Control.h"

void Confetti_Control::on_enable() {
    if (::Game_Control* game = GDG::Game_Control)
        game->Add_Level_Play_Listener(bl::callback::bind<&Confetti_Control::Clear_Confetti>(this), until_disabled());
}
