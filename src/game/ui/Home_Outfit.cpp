/*
 * Asks the shop every frame which piece is in use for each dress type; a type without one is left
 * as it is.
 */
#include "ui/Home_Outfit.h"

#include "frame/GDG.h"
#include "gameplay/Appearance.h"
#include "shop/Shop_Control.h"

void Home_Outfit::update() {
    auto* appearance = object().get_component<::Appearance>();
    if (!appearance || !GDG::Shop_Control) return;
    for (DressType type : All_Dress_Types)
        if (bl::game_object* piece = GDG::Shop_Control->Get_Piece_In_Use(appearance->Catalogue(type)))
            appearance->Show_Only(type, *piece);
}
