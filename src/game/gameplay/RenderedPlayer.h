#pragma once
// The rendered copy of the player, with its own catalogue: at the level's start and at each
// radar it takes on the outfit the player wears then, piece by piece, matched by name.
#include <cstddef>

#include "gameplay/Appearance.h"
#include "platform/runtime/runtime.h"

class PlayerInteractions;

class RenderedPlayer final : public bl::component {
public:
    // The pieces shown now; authored with the initial outfit.
    bl::game_object* Hair = nullptr;
    bl::game_object* Top = nullptr;
    bl::game_object* Bottom = nullptr;
    bl::game_object* Shoes = nullptr;

    void Init();
    void ChangeAppearance();
    // Takes on the outfit `player` wears now; the player calls it at level play, once she is
    // dressed in the shop's items in use, whichever of the two starts first.
    void Dress_Like(const ::PlayerInteractions& player);

protected:
    void on_enable() override;
    void on_disable() override;

private:
    bl::game_object*& Shown(DressType type);
    // The copy's piece named like the one the player wears in that slot; when the copy has
    // no such piece it keeps the one it shows (one log line names the missing piece).
    bl::game_object* Namesake(DressType type, bl::game_object* worn, bl::game_object* current) const;

    ::PlayerInteractions* _playerInteractions = nullptr;
    ::Appearance* _appearance = nullptr;
    std::size_t _rollPlace = 0; // on the world's roll of enabled copies, where the player finds hers
};
