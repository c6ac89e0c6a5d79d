#pragma once
// The game as the programs hand it to the runtime: every type its scene files may name, and
// its bot.
#include "platform/run/game_session.h"
#include "platform/scene_data/type_registry.h"

// Fills `registry` with every type of every folder, the runtime's and the game's. The programs,
// the scene-file validator and the tests call it once at start-up.
void register_game_types(bl::type_registry& registry);

// The game for a host: register_game_types and the bot.
const bl::game_program& brightlane_game();
