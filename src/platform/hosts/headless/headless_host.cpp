#include "platform/hosts/headless/headless_host.h"

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

#include "platform/hosts/headless/run_control.h"
#include "platform/hosts/native/data_dir.h"
#include "platform/hosts/native/sqlite_store.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

namespace fs = std::filesystem;

// A run exits with this when the store, a scene file or the script's click fails.
constexpr int failure_exit_code = 1;

void print_line(std::FILE* out, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

} // namespace

headless_host::headless_host(const command_line_options& options, std::unique_ptr<key_value_store> store,
                             const std::string& data_dir, std::FILE* out)
    : options_(options),
      out_(out),
      store_(std::move(store)),
      log_(fs::path(data_dir) / "analytics.jsonl"),
      analytics_(log_),
      publisher_(log_) {}

headless_host::~headless_host() = default;

std::unique_ptr<headless_host> headless_host::open(const command_line_options& options,
                                                   std::optional<input_script> script, std::FILE* out,
                                                   std::string& error) {
    const std::string data_dir = options.data_dir.empty() ? default_data_dir() : options.data_dir;
    std::unique_ptr<sqlite_store> store = sqlite_store::open((fs::path(data_dir) / "brightlane.db").string(), error);
    if (!store) return nullptr;
    std::unique_ptr<headless_host> host(new headless_host(options, std::move(store), data_dir, out));

    host_services services{.store = host->store_.get(),
                           .audio = &host->audio_,
                           .haptic = &host->haptics_,
                           .analytics = &host->analytics_,
                           .publisher = &host->publisher_};
    if (options.print_events) {
        host->printer_ = std::make_unique<event_printer>(host->analytics_, host->publisher_, out);
        services.analytics = &host->printer_->analytics();
        services.publisher = &host->printer_->publisher();
    }

    const std::string scene_dir = options.scene_dir.empty() ? shipped_scene_dir() : options.scene_dir;
    host->session_ = std::make_unique<game_session>(scene_dir, options.seed, services);
    world& w = host->session_->game_world();
    host->log_.set_clock(&w.time());
    if (host->printer_) host->printer_->set_clock(&w.time());

    host->run_ = std::make_unique<run_control>(*host->session_, options, std::move(script));

    if (!host->session_->start(error)) return nullptr;
    return host;
}

bool headless_host::run(std::string& error) {
    world& w = session_->game_world();
    while (!run_->length_reached()) {
        w.frame(options_.frame_step, options_.frame_step);
        if (run_->stopped(error)) return false;
    }
    return true;
}

void headless_host::dump_store() const {
    // Every row in key order, those the game cannot read included, as the store shows them.
    std::map<std::string, nlohmann::ordered_json> rows;
    for (const auto& [key, value] : store_->all()) std::visit([&](const auto& v) { rows[key] = v; }, value);
    for (const auto& [key, json_text] : store_->unreadable()) rows[key] = nlohmann::ordered_json::parse(json_text);
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (auto& [key, value] : rows) all[key] = std::move(value);
    // Strings come from the game and the store; text that is not UTF-8 is written with
    // replacement characters so the line stays parseable.
    print_line(out_, all.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

int run_headless(const command_line_options& options) {
    std::string error;
    std::optional<input_script> script;
    if (!options.script_path.empty()) {
        script = load_input_script(options.script_path, error);
        if (!script) {
            print_line(stderr, error);
            return usage_exit_code;
        }
    }
    if (!options.seconds && !options.frames && !(script && script->quits()))
        return report_usage_error(script ? printable(options.script_path) + ": the script never quits; give --seconds or --frames"
                                         : "--headless needs --seconds, --frames or a --script that quits");

    std::unique_ptr<headless_host> host = headless_host::open(options, std::move(script), stdout, error);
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
