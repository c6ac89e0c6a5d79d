#pragma once
// The clocks of the runtime. Game time follows the time scale; real time does not.
#include <cstdint>

namespace bl {

struct clock {
    double game_time = 0;  // seconds of game time since start
    double real_time = 0;  // seconds of real time since start, unscaled
    float delta = 0;       // game time of the current frame
    float unscaled_delta = 0; // the current frame's time before the time scale
    float fixed_delta = 0.02f; // game time of one physics step
    float time_scale = 1;
    std::int64_t frame = 0;        // frames run so far, counting the current one
    std::int64_t physics_step = 0; // physics steps run so far
};

} // namespace bl
