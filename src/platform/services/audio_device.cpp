#include "platform/services/audio_device.h"

#include <cmath>
#include <string>

#include "platform/services/debug_log.h"

namespace bl {

bool check_pcm(std::span<const std::int16_t> samples, int sample_rate) {
    if (samples.empty()) {
        debug_log("audio device: create_buffer refused: no samples");
        return false;
    }
    if (sample_rate <= 0) {
        debug_log("audio device: create_buffer refused: sample rate " + std::to_string(sample_rate));
        return false;
    }
    return true;
}

bool check_pitch(float pitch) {
    // OpenAL takes any positive pitch; 0, negative and NaN have no meaning as a speed.
    if (std::isfinite(pitch) && pitch > 0.0f) return true;
    debug_log("audio device: set_pitch refused: pitch " + std::to_string(pitch));
    return false;
}

} // namespace bl
