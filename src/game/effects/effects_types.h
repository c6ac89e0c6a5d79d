#pragma once
#include "platform/scene_data/type_registry.h"

// The shakers and the rotator.
void register_effects_types(bl::type_registry& reg);
