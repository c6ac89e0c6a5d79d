#pragma once
// The ad, purchase and analytics controls as scene files may name them.
#include "platform/scene_data/type_registry.h"

void register_services_types(bl::type_registry& registry);
