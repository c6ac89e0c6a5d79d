#pragma once
// Scene elements several parts share.
#include "platform/runtime/runtime.h"

class Confetti_Control;

class Game_Elements final : public bl::component {
public:
    // The confetti played when a level is won.
    ::Confetti_Control* Confetti_Control = nullptr;
};
