#pragma once
// The headless host: the game with no window and no sound, on a fixed frame step given on
// the command line. Real time advances by the same step (simulated, not the wall clock) and
// the world's one random source is seeded from --seed, so a run repeats bit for bit from the
// same scene files, script and seed, however fast it runs.
//
// Its services: the saved game in <data-dir>/brightlane.db, analytics and publisher reports
// appended to <data-dir>/analytics.jsonl (and printed to stdout with --events), a silent
// audio device, no haptics. The debug log goes to stderr, one line each.
//
// What feeds the game input (the script) is added to the world before the session starts,
// so its pointer reports reach the UI at the input step of the frame they are due in.
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "platform/run/command_line.h"
#include "platform/run/host_wiring.h"
#include "platform/run/input_script.h"
#include "platform/run/run_control.h"
#include "platform/services/haptics.h"
#include "platform/services/silent_audio_device.h"

namespace bl {

class headless_host {
public:
    // Opens the store and the event log under the data folder and creates the main scene.
    // nullptr and one error line when the store cannot be opened or the main scene file is
    // refused. Printed reports and the store dump go to `out`.
    static std::unique_ptr<headless_host> open(const game_program& game, const command_line_options& options,
                                               std::optional<input_script> script, std::FILE* out, std::string& error);
    // The world goes first, then the clients; the store closes last.
    ~headless_host();
    headless_host(const headless_host&) = delete;
    headless_host& operator=(const headless_host&) = delete;

    // Runs frames until the run's length (--frames, or the first frame whose real time
    // reaches --seconds) or the script's quit. False when the run had to stop: a click of
    // the script failed (`error` is its line) or a level scene file was refused (`error` is
    // empty: the runtime has logged the line already).
    bool run(std::string& error);

    // Prints the whole store as one JSON object on one line, in key order.
    void dump_store() const;

    world& game_world() { return wiring_->game_world(); }
    key_value_store& store() { return wiring_->store(); }

private:
    headless_host(const command_line_options& options, std::FILE* out) : options_(options), out_(out) {}

    command_line_options options_;
    std::FILE* out_;
    silent_audio_device audio_;
    null_haptics haptics_;
    std::unique_ptr<host_wiring> wiring_;
    std::unique_ptr<run_control> run_;
};

// The headless program from its parsed command line: reads the script, runs, dumps the
// store if asked. Exit status: 0 done; 1 the store, a scene file or a click of the script
// failed (one line on stderr); 2 a bad script or a run that would never end.
int run_headless(const game_program& game, const command_line_options& options);

} // namespace bl
