#pragma once
// Scene-file registration of the animation layer's components (animator, particle_effect,
// feedback_player), and the readers of their authored records:
//
//   transition:     {"from": "Warning_Off", "when": "_isWarning", "is": true, "to": "Warning_On"}
//                   ("is" may be left out and means true)
//   feedback step:  {"kind": "shake_position", "target": PATH, "duration": 0.2, "strength": [x, y, z], "vibrato": 10}
//                   {"kind": "haptic", "pattern": "light_impact"}
//                   {"kind": "particles", "effect": PATH}
//                   (only the kind's own keys; the target and the effect are required)
#include "platform/anim/animator.h"
#include "platform/anim/feedback_player.h"
#include "platform/scene_data/type_registry.h"

namespace bl {

void register_anim_types(type_registry& reg);

bool read_field(const scene_json& j, anim_transition& out, read_context& ctx);
bool read_field(const scene_json& j, feedback_step& out, read_context& ctx);

} // namespace bl
