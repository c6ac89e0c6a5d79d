/*
 * Finds and switches the pieces of one outfit slot. Lookup and switching both walk the list the
 * slot maps to and skip its null entries.
 */
#include "gameplay/Appearance.h"

const char* Dress_Type_Name(DressType type) {
    switch (type) {
    case DressType::Top: return "top";
    case DressType::Bottom: return "bottom";
    case DressType::Shoes: return "shoes";
    case DressType::Hair: return "hair";
    }
    return "?";
}

const std::vector<bl::game_object*>& Appearance::Catalogue(DressType type) const {
    switch (type) {
    case DressType::Top: return top;
    case DressType::Bottom: return bottom;
    case DressType::Shoes: return shoes;
    case DressType::Hair: break;
    }
    // Hair shares this return with values outside the enum, so the function returns a valid list
    // on every path.
    return hair;
}

bl::game_object* Appearance::Find_Piece(DressType type, std::string_view name) const {
    for (bl::game_object* piece : Catalogue(type))
        if (piece && piece->name == name) return piece;
    return nullptr;
}

void Appearance::Show_Only(DressType type, bl::game_object& piece) const {
    for (bl::game_object* other : Catalogue(type))
        if (other && other != &piece) other->set_active(false);
    piece.set_active(true);
}
