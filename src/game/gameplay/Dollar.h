#pragma once
// A dollar pick-up on the course: the amount the player's dollar counter grows by.
#include <cstdint>

#include "platform/runtime/runtime.h"

class Dollar final : public bl::component {
public:
    std::int32_t Amount = 0;
};
