#pragma once
// What the command line asks of a run, the same for the headless and the window hosts: the
// input drivers (the script, the program's bot) that join the session before it starts, and
// when the run is over.
#include <memory>
#include <optional>
#include <string>

#include "platform/run/command_line.h"
#include "platform/run/game_session.h"
#include "platform/run/input_recorder.h"
#include "platform/run/input_script.h"

namespace bl {

class run_control {
public:
    // Adds the script and the bot to the session's world: call before the session starts,
    // so their input step runs before the UI's.
    run_control(game_session& session, const command_line_options& options, std::optional<input_script> script);

    // Starts the session (game_session::start) and, with --record, the recording of its
    // input. The file is created here, so a path that cannot be written fails before the run
    // with "FILE: cannot write the recording (why)".
    bool start(std::string& error);
    // At the end of the run, `played` telling whether it went to its end: writes the
    // recording, when there is one, ending at the last frame run (a stopped run's too).
    // Returns `played`, or false when the file cannot be written; `error` then holds its line,
    // unless it holds the run's own.
    bool finish(bool played, std::string& error) const;
    bool recording() const { return recorder_ != nullptr; }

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
    std::string record_path_;
    std::unique_ptr<input_recorder> recorder_;
};

// The --script of the command line, read and checked before anything runs. False after
// printing its one error line to stderr (the run then exits with usage_exit_code); true with
// no script when none is given.
bool read_script_option(const command_line_options& options, std::optional<input_script>& script);

} // namespace bl
