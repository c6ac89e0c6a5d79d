/*
 * Turns analytics and publisher reports into JSON lines or into records held in memory. The event
 * log clients build an object of fields for each report and hand it to event_log::write, which
 * adds the time and client name and sends the line to the echo and the file, whichever are set.
 * They hold their log by reference, so it must outlive them. The recorders append a struct per
 * report instead and touch no file.
 */
#include "platform/services/analytics_clients.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/runtime/clock.h"
#include "platform/services/debug_log.h"

namespace bl {

std::string_view to_string(progression_status status) {
    switch (status) {
    case progression_status::start: return "Start";
    case progression_status::complete: return "Complete";
    case progression_status::fail: return "Fail";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

std::string_view to_string(ad_action action) {
    switch (action) {
    case ad_action::show: return "Show";
    case ad_action::reward_received: return "RewardReceived";
    }
    return "?";
}

std::string_view to_string(ad_type type) {
    switch (type) {
    case ad_type::interstitial: return "Interstitial";
    case ad_type::rewarded_video: return "RewardedVideo";
    }
    return "?";
}

// ---- event log

event_log::event_log(const std::filesystem::path& path) : path_(path.string()) {
    if (path_.empty()) return;
    // Append mode keeps the lines of earlier runs, and binary mode keeps '\n' as a single byte on
    // Windows too.
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) fail("cannot open the event log");
}

event_log::~event_log() {
    if (file_) std::fclose(file_);
}

void event_log::fail(std::string_view what) {
    const int error = errno; // before anything below can change it
    debug_log(path_ + ": " + std::string(what) + " (" + std::strerror(error) + "); reports are not kept");
}

namespace {

// Game time to the millisecond: enough to order the reports, and short lines.
double report_time(const clock* game_clock) {
    // With a clock at 12.3456 the product 12345.6 rounds to 12346, which gives 12.346.
    return game_clock ? std::round(game_clock->game_time * 1000) / 1000 : 0.0;
}

// Writes the whole line and flushes it; false when either fails.
bool put_line(std::FILE* out, const std::string& line) {
    // A short count from fwrite is a failure, and the flush is then not tried.
    return std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fflush(out) == 0;
}

} // namespace

void event_log::write(std::string_view client, const nlohmann::ordered_json& fields) {
    nlohmann::ordered_json entry;
    entry["t"] = report_time(clock_);
    entry["client"] = client;
    // ordered_json keeps insertion order, so "t" and "client" stay in front. A field using either
    // key would overwrite that value in place.
    for (const auto& [key, value] : fields.items()) entry[key] = value;
    // Names come from scene data; text that is not UTF-8 is written with replacement
    // characters rather than refused, so the line stays parseable.
    std::string line = entry.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    // An indent of -1 puts the dump on one line and line breaks inside strings are escaped, so
    // this is the line's only newline.
    line += '\n';

    // The echo comes first and its result is ignored, so trouble with either output does not keep
    // the line from the other.
    if (echo_) put_line(echo_, line);
    if (file_ && !put_line(file_, line)) {
        // Must come before fclose, which may change the errno that fail reports.
        fail("cannot write the event log");
        std::fclose(file_);
        // Makes later writes skip the file and keeps the destructor from closing it twice.
        file_ = nullptr;
    }
}

// ---- event log clients

void event_log_analytics::initialise() { log_.write("analytics", {{"event", "initialise"}}); }

void event_log_analytics::progression_event(progression_status status, std::string_view progression) {
    // nlohmann turns a list made up of pairs that begin with a string into an object, so these
    // become named fields in this order.
    log_.write("analytics", {{"event", "progression"}, {"status", to_string(status)}, {"progression", progression}});
}

void event_log_analytics::design_event(std::string_view name) {
    log_.write("analytics", {{"event", "design"}, {"name", name}});
}

void event_log_analytics::ad_event(ad_action action, ad_type type, std::string_view network,
                                   std::string_view placement) {
    log_.write("analytics", {{"event", "ad"},
                             {"action", to_string(action)},
                             {"ad_type", to_string(type)},
                             {"network", network},
                             {"placement", placement}});
}

void event_log_publisher::game_started(std::string_view level) {
    log_.write("publisher", {{"event", "game_started"}, {"level", level}});
}

void event_log_publisher::game_finished(bool completed, float score, std::string_view level,
                                        const report_properties& extra) {
    // Starts as an object so that a report without extras writes {} rather than null. A repeated
    // key keeps its first place and takes the last value.
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    for (const auto& [key, value] : extra) properties[key] = value;
    // The float score is held as a double, so 0.1f is written as 0.10000000149011612; NaN or
    // infinity is written as null.
    log_.write("publisher", {{"event", "game_finished"},
                             {"completed", completed},
                             {"score", score},
                             {"level", level},
                             {"properties", std::move(properties)}});
}

// ---- recorders

void recording_analytics::initialise() { reports.push_back({.what = analytics_report::kind::initialise}); }

void recording_analytics::progression_event(progression_status status, std::string_view progression) {
    // Members not named here keep their defaults, so a test can compare whole reports with ==. The
    // text is copied because the view need not outlive the call.
    reports.push_back({.what = analytics_report::kind::progression, .status = status, .text = std::string(progression)});
}

void recording_analytics::design_event(std::string_view name) {
    reports.push_back({.what = analytics_report::kind::design, .text = std::string(name)});
}

void recording_analytics::ad_event(ad_action action, ad_type type, std::string_view network,
                                   std::string_view placement) {
    reports.push_back({.what = analytics_report::kind::ad,
                       .action = action,
                       .type = type,
                       .network = std::string(network),
                       .placement = std::string(placement)});
}

void recording_publisher::game_started(std::string_view level) {
    reports.push_back({.what = publisher_report::kind::game_started, .level = std::string(level)});
}

void recording_publisher::game_finished(bool completed, float score, std::string_view level,
                                        const report_properties& extra) {
    reports.push_back({.what = publisher_report::kind::game_finished,
                       .level = std::string(level),
                       .completed = completed,
                       .score = score,
                       .extra = extra});
}

} // namespace bl
