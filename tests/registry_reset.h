#pragma once
// Empties the registry when a test's game is built and again once its world is gone, so no
// test sees another's controls. Declare it before the world, so it is destroyed after it.
#include "frame/GDG.h"

struct registry_reset {
    registry_reset() { GDG::Clear(); }
    ~registry_reset() { GDG::Clear(); }
};
