#pragma once
// Scene-file registration of the screens, popups and their helpers.
#include "platform/scene_data/type_registry.h"

void register_ui_game_types(bl::type_registry& reg);
