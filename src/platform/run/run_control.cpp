#include "platform/run/run_control.h"

namespace bl {

run_control::run_control(game_session& session, const command_line_options& options,
                         std::optional<input_script> script)
    : session_(session), seconds_(options.seconds), frames_(options.frames) {
    world& w = session.game_world();
    if (script) script_ = &w.add_system<script_player>(w, std::move(*script));
    if (options.bot) session.game().add_bot(w);
}

bool run_control::length_reached() const {
    if (script_ && script_->quit_requested()) return true;
    const clock& now = session_.game_world().time();
    if (frames_) return now.frame >= *frames_;
    return seconds_ && time_reached(now.real_time, *seconds_);
}

bool run_control::stopped(std::string& error) const {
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
