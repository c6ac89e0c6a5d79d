/*
 * Ties a run's script, bot and recording to a game session and tells the host when to stop. The
 * constructor adds the input drivers to the world, start() opens the recording and then the
 * session, and the host asks length_reached() and stopped() as frames go by. finish() writes the
 * recording's full text over the one written at the start.
 */
#include "platform/run/run_control.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/services/printable_text.h"
#include "platform/ui/ui_system.h"

namespace bl {

run_control::run_control(game_session& session, const command_line_options& options,
                         std::optional<input_script> script)
    : session_(session), seconds_(options.seconds), frames_(options.frames), record_path_(options.record_path) {
    world& w = session.game_world();
    if (script) script_ = &w.add_system<script_player>(w, std::move(*script));
    if (options.bot) session.game().add_bot(w);
    if (!record_path_.empty()) recorder_ = std::make_unique<input_recorder>(w, options.seed, options.frame_step);
}

namespace {

bool write_recording(const std::string& path, const std::string& text, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // Flushing here brings out write errors still hidden in the buffer; a failed open ends up in
    // the same message.
    if (out.flush()) return true;
    error = printable(path) + ": cannot write the recording (" + std::strerror(errno) + ")";
    return false;
}

} // namespace

bool run_control::start(std::string& error) {
    // Created before anything runs, so a recording that cannot be kept does not cost a game.
    if (recorder_ && !write_recording(record_path_, recorder_->text(), error)) return false;
    if (!session_.start(error)) return false;
    if (recorder_) {
        session_.ui().observe_reports(recorder_.get());
        if (script_) script_->record_clicks_into(recorder_.get());
    }
    return true;
}

bool run_control::finish(bool played, std::string& error) const {
    std::string record_error;
    // The recording is written even when `played` is false; without a recorder nothing is written
    // and `played` passes through.
    if (!recorder_ || write_recording(record_path_, recorder_->text(), record_error)) return played;
    if (error.empty()) error = record_error;
    return false;
}

bool run_control::length_reached() const {
    if (script_ && script_->quit_requested()) return true;
    const clock& now = session_.game_world().time();
    // A frame limit takes precedence: when both are given, the seconds are not looked at. With
    // neither, a script's quit is what makes this true.
    if (frames_) return now.frame >= *frames_;
    return seconds_ && time_reached(now.real_time, *seconds_);
}

bool run_control::stopped(std::string& error) const {
    // Checked first, so a refused level wins over a script error from the same frame.
    if (!session_.refused_level().empty()) {
        error.clear();
        return true;
    }
    if (script_ && !script_->error().empty()) {
        error = script_->error();
        return true;
    }
    return false;
}

bool read_script_option(const command_line_options& options, std::optional<input_script>& script) {
    if (options.script_path.empty()) return true;
    std::string error;
    script = load_input_script(options.script_path, error);
    if (!script) print_line(stderr, error);
    return script.has_value();
}

} // namespace bl
