#pragma once
#include "platform/scene_data/type_registry.h"

// Section_Control, the sections of the flow and the level sub-sections.
void register_flow_types(bl::type_registry& reg);
