#pragma once
#include "platform/scene_data/type_registry.h"

// The bootstrap, the shared tunables and scene elements, and the event bus.
void register_frame_types(bl::type_registry& reg);
