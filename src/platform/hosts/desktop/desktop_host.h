#pragma once
// The desktop host: the game in a window. Each frame it reads the window's events (mouse
// and touch become the UI's pointer, controllers come and go), runs one frame of the world
// on the wall clock, draws it at the window's current size (the portrait screen fitted in,
// whatever the player resizes it to) and swaps, at the display's rate (frame_pacer). Escape
// or closing the window ends the loop; the host then closes the world, the clients and the
// store.
//
// Its services: the saved game in <data-dir>/brightlane.db and the event log
// <data-dir>/analytics.jsonl (as the headless host), sound through the system's OpenAL
// device (silent when none opens), haptics as game-controller rumble.
//
// A recorded run (--record FILE) steps by the fixed --dt too, held to the wall clock, so that
// its headless replay runs the very same frames.
//
// Screenshot runs (--screenshot FILE --at S) step the world by the fixed --dt with real
// time following it, silent and as fast as they can, and draw only the frame they write, so
// the picture of a given moment is the same on every run.
#include <memory>
#include <optional>
#include <string>

#include "platform/hosts/desktop/desktop_options.h"
#include "platform/hosts/desktop/desktop_window.h"
#include "platform/hosts/desktop/pointer_input.h"
#include "platform/hosts/desktop/rumble_haptics.h"
#include "platform/render/renderer.h"
#include "platform/run/command_line.h"
#include "platform/run/host_wiring.h"
#include "platform/run/input_script.h"
#include "platform/run/run_control.h"
#include "platform/services/audio_device.h"

namespace bl {

class desktop_host {
public:
    // SDL's video, events and game-controller subsystems must be up. Opens the window, the
    // store, the sound and the main scene; nullptr and one error line when one of them fails.
    static std::unique_ptr<desktop_host> open(const game_program& game, const command_line_options& options,
                                              const desktop_options& desktop, std::optional<input_script> script,
                                              std::string& error);
    // The world goes first, then the clients and the store, then the sound and the window.
    ~desktop_host();
    desktop_host(const desktop_host&) = delete;
    desktop_host& operator=(const desktop_host&) = delete;

    // Plays until the player quits, or the run's length (--seconds, --frames) or the script's
    // quit. False when the game had to stop: a refused level scene (the runtime has logged
    // it; `error` is empty) or a failed click of the script (`error` is its line).
    bool play(std::string& error);
    // Runs to the screenshot's moment (real time, which follows the frame step) and writes it. False with one error line.
    bool screenshot(std::string& error);

    // One frame of the world, and drawing it into the window (without swapping).
    void step(float delta, float real_delta);
    void draw();

    world& game_world() { return wiring_->game_world(); }
    renderer& view() { return *renderer_; }
    const desktop_window& window() const { return *window_; }

private:
    desktop_host(const command_line_options& options, const desktop_options& desktop);
    // Handles the window's pending events; false once the player asked to quit.
    bool pump_events();

    command_line_options options_;
    desktop_options desktop_;
    std::unique_ptr<desktop_window> window_;
    std::unique_ptr<renderer> renderer_;
    std::unique_ptr<audio_device> audio_;
    rumble_haptics haptics_;
    std::unique_ptr<host_wiring> wiring_;
    std::unique_ptr<pointer_input> pointer_;
    std::unique_ptr<run_control> run_;
};

// The windowed program from its parsed command line. Exit status: 0 done; 1 no display, or
// the store, a scene file, the screenshot or a click of the script failed (one line on
// stderr); 2 a bad script.
int run_desktop(const game_program& game, const command_line_options& options, const desktop_options& desktop);

} // namespace bl
