#pragma once
// Input scripts: what a player's finger does, for headless runs. One event a line, `#`
// starts a comment, blank lines are skipped:
//
//   1.0  press 540 1500     # pointer down at x 540, y 1500
//   1.2  drag 120 0         # moved by (120, 0) since the last report
//   1.5  release 660 1500
//   2.0  click /UI_Control/Home_Screen/Play_Button
//   9.5  quit
//
// Times are seconds of the run's real time (in headless and screenshot runs the sum of the
// frame steps: game time, except that it goes on while the game is paused) and never go
// back. Positions are pixels of the 1080 x 1920 portrait screen (origin top-left, y down),
// the UI's reference pixels. An event is fed at the input step of the first frame whose
// real time reaches its time, in file order:
// pointer reports go through the UI system's pointer routing, `click` runs the button at that
// object path of the main scene as a tap on it would, `quit` ends the run after that frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/world.h"

namespace bl {

class input_recorder;

struct script_event {
    enum class kind { press, drag, release, click, quit };
    kind what = kind::quit;
    double time = 0;
    vec2 pointer;      // press and release: the position; drag: the movement
    std::string path;  // click: the button's object path
    int line = 0;      // for error lines
};

struct input_script {
    std::string file;
    std::vector<script_event> events;

    bool quits() const;
};

// Scripts are written by hand or generated for a run; one longer than this is refused
// rather than held in memory event by event.
inline constexpr size_t max_script_bytes = size_t{16} << 20;

// Reads and checks the whole script before anything runs. On the first bad line: nullopt
// and "FILE:LINE: why"; a file that cannot be read (a folder, one over max_script_bytes):
// "FILE: why". Text quoted from the file is made printable (printable_text.h).
std::optional<input_script> load_input_script(const std::string& path, std::string& error);
std::optional<input_script> parse_input_script(std::string_view text, std::string_view file, std::string& error);

// Whether a clock at `now` has reached `t`. The same small allowance as the runtime's
// timed waits, so that 60 frames of 1/60 s reach 1.0 although the float steps add to a
// hair under it.
bool time_reached(double now, double t);

// Feeds a script's due events at each input step. Add it to the world before the UI system,
// so its pointer reports are routed in the same frame.
class script_player final : public world_system {
public:
    script_player(world& w, input_script script) : world_(w), script_(std::move(script)) {}

    void input_step() override;
    // Clicks go through no pointer report; the recorder of the run is told of each.
    void record_clicks_into(input_recorder* recorder) { recorder_ = recorder; }

    // A `quit` has been played.
    bool quit_requested() const { return quit_; }
    // A click that could not be played: "FILE:LINE: why"; empty while all is well. The player
    // stops at the failing event.
    const std::string& error() const { return error_; }

private:
    void play(const script_event& event);
    void feed_pointer(const script_event& event);
    void click(const script_event& event);
    void fail(const script_event& event, std::string_view why);

    world& world_;
    input_script script_;
    size_t next_ = 0;
    vec2 pointer_;
    bool quit_ = false;
    std::string error_;
    input_recorder* recorder_ = nullptr;
};

} // namespace bl
