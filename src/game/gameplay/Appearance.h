#pragma once
// The catalogue of a model that can be dressed: every piece it has, one list per outfit
// slot. Exactly one piece per slot is shown at a time; pieces are matched by object name.
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/runtime.h"

enum class DressType { Top = 0, Bottom = 1, Shoes = 2, Hair = 3 };

// The slots in the order the rendered copy takes them on.
inline constexpr DressType All_Dress_Types[] = {DressType::Hair, DressType::Top, DressType::Bottom, DressType::Shoes};

// "hair", "top", ... for log lines.
const char* Dress_Type_Name(DressType type);

class Appearance final : public bl::component {
public:
    std::vector<bl::game_object*> hair;
    std::vector<bl::game_object*> top;
    std::vector<bl::game_object*> bottom;
    std::vector<bl::game_object*> shoes;

    // The list of one slot.
    const std::vector<bl::game_object*>& Catalogue(DressType type) const;
    // The first piece of that slot named exactly `name`; nullptr when there is none.
    bl::game_object* Find_Piece(DressType type, std::string_view name) const;
    // Shows `piece` and hides every other piece of that slot.
    void Show_Only(DressType type, bl::game_object& piece) const;
};
