#pragma once
// Scene-file registration of what the renderer reads from scenes: cameras and looks.
#include "platform/scene_data/type_registry.h"

namespace bl {

void register_render_data_types(type_registry& reg);

} // namespace bl
