#pragma once
// Paces the window's frames. Swapping with vsync already waits for the display, but some
// drivers ignore the swap interval (Mesa's software GL under Xvfb, some compositors, vsync
// turned off in a driver's settings); there the loop would spin at 100 % of a core. The pacer
// caps the frame rate at the display's refresh rate (60 Hz where the display does not say):
// after each shown frame it says how long to sleep until the next frame is due. With vsync
// honoured the swap has already waited that long, and nothing is added.
#include <chrono>

namespace bl {

class frame_pacer {
public:
    using clock = std::chrono::steady_clock;

    frame_pacer(double frames_per_second, clock::time_point start);

    // The frame shown at `now` is done: how long to wait before the next one begins. A frame
    // that ran late starts the count afresh, so the frames after it do not rush to catch up.
    clock::duration wait_after(clock::time_point now);

private:
    clock::duration period_;
    clock::time_point due_;
};

} // namespace bl
