#pragma once
// The tags by which the player's interactions and the police recognise course objects. Each
// text equals its name; comparisons are exact and case-sensitive.
#include <string_view>

#include "platform/runtime/runtime.h"

class Tags final : public bl::component {
public:
    static constexpr std::string_view Door = "Door";
    static constexpr std::string_view Radar = "Radar";
    static constexpr std::string_view Police = "Police";
    static constexpr std::string_view Player = "Player";
    static constexpr std::string_view Dollar = "Dollar";
    static constexpr std::string_view Finish = "Finish";
};
