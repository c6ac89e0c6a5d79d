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

// The game without its bot, for the programs that never let it play (the web page and the
// level solver): a program that does not name the bot does not carry its code.
const bl::game_program& brightlane_game_without_bot();
