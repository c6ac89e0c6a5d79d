#include "platform/hosts/headless/headless_host.h"

#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/hosts/native/native_wiring.h"
#include "platform/services/printable_text.h"

namespace bl {

headless_host::~headless_host() = default;

std::unique_ptr<headless_host> headless_host::open(const game_program& game, const command_line_options& options,
                                                   std::optional<input_script> script, std::FILE* out,
                                                   std::string& error) {
    std::unique_ptr<headless_host> host(new headless_host(options, out));
    std::FILE* echo = options.print_events ? out : nullptr;
    host->wiring_ = open_native_wiring(game, options, host->audio_, host->haptics_, echo, error);
    if (!host->wiring_) return nullptr;
    host->run_ = std::make_unique<run_control>(host->wiring_->session(), options, std::move(script));
    if (!host->run_->start(error)) return nullptr;
    return host;
}

bool headless_host::run(std::string& error) {
    world& w = game_world();
    bool played = true;
    while (played && !run_->length_reached()) {
        w.frame(options_.frame_step, options_.frame_step);
        played = !run_->stopped(error);
    }
    return run_->finish(played, error);
}

void headless_host::dump_store() const {
    // Every row in key order, those the game cannot read included, as the store shows them.
    std::map<std::string, nlohmann::ordered_json> rows;
    const key_value_store& store = wiring_->store();
    // A named pair rather than a structured binding: clang 14 (the fuzz build) cannot capture
    // a binding in a lambda.
    for (const auto& row : store.all()) std::visit([&](const auto& v) { rows[row.first] = v; }, row.second);
    for (const auto& [key, json_text] : store.unreadable()) rows[key] = nlohmann::ordered_json::parse(json_text);
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (auto& [key, value] : rows) all[key] = std::move(value);
    // Strings come from the game and the store; text that is not UTF-8 is written with
    // replacement characters so the line stays parseable.
    print_line(out_, all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

int run_headless(const game_program& game, const command_line_options& options) {
    std::optional<input_script> script;
    if (!read_script_option(options, script)) return usage_exit_code;
    if (!options.seconds && !options.frames && !(script && script->quits()))
        return report_usage_error(script ? printable(options.script_path) + ": the script never quits; give --seconds or --frames"
                                         : "--headless needs --seconds, --frames or a --script that quits");

    std::string error;
    std::unique_ptr<headless_host> host = headless_host::open(game, options, std::move(script), stdout, error);
    if (!host) {
        print_line(stderr, error);
        return failure_exit_code;
    }
    const bool finished = host->run(error);
    if (!error.empty()) print_line(stderr, error);
    if (options.dump_store) host->dump_store();
    return finished ? 0 : failure_exit_code;
}

} // namespace bl
