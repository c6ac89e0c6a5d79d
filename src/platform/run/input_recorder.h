#pragma once
// Records what drives a run (the player's finger in the window, the bot's, a script's
// pointer and clicks) as an input script that replays it exactly:
//
//   # Bright Lane input recording
//   # replay: brightlane --headless --seed 7 --dt 0.016666668 --script FILE
//   0.43333333333333335 press 540 1500
//   0.45000000000000001 drag 12.5 0
//   ...
//   31.233333333333334 quit
//
// Each report is written at the run time of the frame whose input step delivers it, to the
// last bit, so a replay on the same frame step feeds it at the same frame. Positions are
// kept on a grid of 1/64 pixel, where sums of drags are exact in single precision: the
// recorded run and its replay see the very same pointer positions. A press or release
// outside the 1080 x 1920 screen (the bars of a window of another shape) is moved onto its
// edge. The last line quits after the last frame of the run.
//
// A replay reaches the same game only from the same start: the same scene files and the same
// saved game (a fresh data folder for a recording made on a fresh one).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/world.h"
#include "platform/ui/ui_system.h"

namespace bl {

class input_recorder final : public pointer_report_observer {
public:
    // `frame_step` and `seed` go into the replay line of the header.
    input_recorder(const world& w, std::uint64_t seed, float frame_step);

    vec2 on_report(kind what, vec2 pos) override;
    // A script's click, played at this frame.
    void record_click(std::string_view path);

    // The script so far, ending with a quit at the current frame.
    std::string text() const;
    // The script so far without the quit: it only grows, for a host that hands it on piece by piece.
    std::string_view lines() const { return lines_; }

private:
    void add_line(std::string_view event);

    const world& world_;
    std::string lines_;
    vec2 pointer_;
    bool held_ = false;
};

// Seconds or pixels as the shortest text that reads back as the same double.
std::string exact_number_text(double value);

} // namespace bl
