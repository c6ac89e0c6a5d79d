#pragma once
// A deferred call hosted by the component it concerns rather than by the main control: it
// runs `action` once, `seconds` of game time later, unless the host has been deactivated
// or destroyed first (a revive replaces the player, a level unload removes its doors),
// in which case the runtime drops it with the host's other routines and nothing is called
// on an object that is gone.
#include "platform/runtime/runtime.h"

void Call_After(bl::component& host, bl::callback action, float seconds);
