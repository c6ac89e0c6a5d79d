#pragma once
#include "platform/scene_data/type_registry.h"

// Section_Control and the sections of the flow.
void register_flow_types(bl::type_registry& reg);
