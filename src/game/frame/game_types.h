#pragma once
// The game's component types, enums and operations, as scene files may name them.
#include "platform/scene_data/type_registry.h"

// Fills `registry` with every type of every game folder. The programs and the scene-file
// validator call it once at start-up.
void register_game_types(bl::type_registry& registry);
