#pragma once
// Scene-file registration of the input components.
#include "platform/scene_data/type_registry.h"

void register_input_types(bl::type_registry& reg);
