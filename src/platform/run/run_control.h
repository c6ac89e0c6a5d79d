#pragma once
// What the command line asks of a run, the same for the headless and the window hosts: the
// input drivers (the script, the program's bot) that join the session before it starts, and
// when the run is over.
#include <optional>
#include <string>

#include "platform/run/command_line.h"
#include "platform/run/game_session.h"
#include "platform/run/input_script.h"

namespace bl {

class run_control {
public:
    // Adds the script and the bot to the session's world: call before the session starts,
    // so their input step runs before the UI's.
    run_control(game_session& session, const command_line_options& options, std::optional<input_script> script);

    // No further frame: --frames, or the first frame whose real time reached --seconds, or
    // the script's quit.
    bool length_reached() const;
    // Checked after each frame: true when the run cannot go on. A level scene file was
    // refused (the runtime has logged its line; `error` is empty) or a click of the script
    // failed (`error` is its line).
    bool stopped(std::string& error) const;

private:
    game_session& session_;
    std::optional<double> seconds_;
    std::optional<std::int64_t> frames_;
    script_player* script_ = nullptr; // owned by the world
};

// The --script of the command line, read and checked before anything runs. False after
// printing its one error line to stderr (the run then exits with usage_exit_code); true with
// no script when none is given.
bool read_script_option(const command_line_options& options, std::optional<input_script>& script);

} // namespace bl
