#pragma once
// Scene-file registration of the UI toolkit's components, and the reader of colour fields
// (for any component with a bl::color member): [r, g, b] or [r, g, b, a], each 0..1.
#include "platform/scene_data/type_registry.h"
#include "platform/ui/color.h"

namespace bl {

void register_ui_types(type_registry& reg);

bool read_field(const scene_json& j, color& out, read_context& ctx);

} // namespace bl
