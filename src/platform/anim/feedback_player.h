#pragma once
// A feedback player: a short authored sequence of juice played together on one call (the
// radar's pulse: shake its dish, buzz the phone, spray sparkles).
//
//   { "type": "feedback_player", "steps": [
//       {"kind": "shake_position", "target": "/Radar/Dish", "duration": 0.3, "strength": [0.2, 0.2, 0.2], "vibrato": 8},
//       {"kind": "haptic", "pattern": "light_impact"},
//       {"kind": "particles", "effect": "/Radar/Sparks"} ] }
//
// play() runs the steps in order, all at once: a shake is a position shake tween that
// fades out; a haptic goes to the host's haptics with the game's usual options (nothing on
// a host without haptics, nothing while `haptics_on` is false: the game sets it from the
// player's vibration switch); a particles step plays the effect from the start. A step whose target
// is being destroyed is skipped.
#include <cstdint>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/services/haptics.h"

namespace bl {

class game_object;
class particle_effect;

enum class feedback_kind { shake_position, haptic, particles };

struct feedback_step {
    feedback_kind kind = feedback_kind::haptic;
    // shake_position
    game_object* target = nullptr;
    float duration = 0.2f;
    vec3 strength{0.1f, 0.1f, 0.1f};
    std::int32_t vibrato = 10;
    // haptic
    haptic_pattern pattern = haptic_pattern::light_impact;
    // particles
    particle_effect* effect = nullptr;
};

class feedback_player final : public component {
public:
    std::vector<feedback_step> steps;

    bool haptics_on = true;

    void play();
};

} // namespace bl
