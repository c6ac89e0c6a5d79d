#pragma once
// The gameplay's component types, enums and operations, as scene files may name them.
#include "platform/scene_data/type_registry.h"

// Uses the UI, physics and animation types of the same registry for its references.
void register_gameplay_types(bl::type_registry& reg);
