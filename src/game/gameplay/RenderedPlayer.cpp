/*
 * Swaps the copy's visible pieces for those its own Appearance holds under the names the player
 * wears. Init, run on level play, finds the catalogue and the player for ChangeAppearance;
 * Dress_Like also works before Init, since it looks up a missing catalogue itself. The piece
 * pointers record what is shown, so each change starts from the last one.
 */
#include "gameplay/RenderedPlayer.h"

#include "gameplay/PlayerInteractions.h"
#include "level/Game_Control.h"
#include "platform/services/debug_log.h"

void RenderedPlayer::on_enable() {
    owner_world().join_roll(*this, _rollPlace);
    if (GDG::Game_Control)
        GDG::Game_Control->Add_Level_Play_Listener(bl::callback::bind<&RenderedPlayer::Init>(this), until_disabled());
}

void RenderedPlayer::on_disable() { owner_world().leave_roll(*this, _rollPlace); }

void RenderedPlayer::Init() {
    _appearance = object().get_component<::Appearance>();
    _playerInteractions = owner_world().find_first<::PlayerInteractions>();
}

// Returns the slot itself, not a copy, so Dress_Like can assign through it.
bl::game_object*& RenderedPlayer::Shown(DressType type) {
    switch (type) {
    case DressType::Top: return Top;
    case DressType::Bottom: return Bottom;
    case DressType::Shoes: return Shoes;
    case DressType::Hair: break;
    }
    return Hair;
}

bl::game_object* RenderedPlayer::Namesake(DressType type, bl::game_object* worn, bl::game_object* current) const {
    if (!worn) return current; // the player wears nothing there: nothing to copy
    if (bl::game_object* piece = _appearance ? _appearance->Find_Piece(type, worn->name) : nullptr) return piece;
    bl::debug_log("RenderedPlayer " + object().path() + ": no " + Dress_Type_Name(type) + " piece named \"" +
                  worn->name + "\", keeps the one it shows");
    return current;
}

void RenderedPlayer::ChangeAppearance() {
    if (_playerInteractions) Dress_Like(*_playerInteractions);
}

void RenderedPlayer::Dress_Like(const ::PlayerInteractions& player) {
    if (!_appearance) _appearance = object().get_component<::Appearance>();
    // All old pieces go off before a new one goes on: in a single pass, a piece moving between
    // slots could be hidden after it was shown. A slot without a match keeps its pointer and comes
    // back on in the last pass.
    for (DressType type : All_Dress_Types)
        if (bl::game_object* shown = Shown(type)) shown->set_active(false);
    for (DressType type : All_Dress_Types) {
        bl::game_object*& shown = Shown(type);
        shown = Namesake(type, player.Worn(type), shown);
    }
    for (DressType type : All_Dress_Types)
        if (bl::game_object* shown = Shown(type)) shown->set_active(true);
}
