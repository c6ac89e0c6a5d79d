#pragma once
#include "platform/scene_data/type_registry.h"

// Game_Control and Level_Control.
void register_level_types(bl::type_registry& reg);
