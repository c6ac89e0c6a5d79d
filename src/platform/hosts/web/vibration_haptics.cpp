#include "platform/hosts/web/vibration_haptics.h"

#include <emscripten.h>

#include <array>
#include <span>

// clang-format off
EM_JS(void, bl_vibrate, (const int* pattern, int count), {
    var vibrate = navigator['vibrate'];
    if (!vibrate) return;
    var steps = [];
    for (var i = 0; i < count; ++i) steps.push(HEAP32[(pattern >> 2) + i]);
    vibrate.call(navigator, steps);
});
// clang-format on

namespace bl {

namespace {

// Milliseconds of vibration and pause, alternating: short taps for impacts, a quick double
// for a success, a longer triple for a failure.
constexpr std::array light_impact{10};
constexpr std::array medium_impact{20};
constexpr std::array success{20, 60, 40};
constexpr std::array failure{60, 50, 60, 50, 60};

std::span<const int> pattern_of(haptic_pattern pattern) {
    switch (pattern) {
    case haptic_pattern::success: return success;
    case haptic_pattern::failure: return failure;
    case haptic_pattern::light_impact: return light_impact;
    case haptic_pattern::medium_impact: return medium_impact;
    }
    return light_impact;
}

} // namespace

void vibration_haptics::play(const haptic_request& request) {
    const auto steps = pattern_of(request.pattern);
    bl_vibrate(steps.data(), static_cast<int>(steps.size()));
}

} // namespace bl
