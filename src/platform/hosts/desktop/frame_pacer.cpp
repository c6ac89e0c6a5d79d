#include "platform/hosts/desktop/frame_pacer.h"

namespace bl {

namespace {

// Waits shorter than this are not worth a sleep: the swap's own wait or the scheduler's
// granularity would swallow them.
constexpr auto shortest_wait = std::chrono::microseconds(500);

} // namespace

frame_pacer::frame_pacer(double frames_per_second, clock::time_point start)
    : period_(std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / frames_per_second))),
      due_(start + period_) {}

frame_pacer::clock::duration frame_pacer::wait_after(clock::time_point now) {
    const clock::duration early = due_ - now;
    if (early < shortest_wait) {
        due_ = now + period_;
        return clock::duration::zero();
    }
    due_ += period_;
    return early;
}

} // namespace bl
