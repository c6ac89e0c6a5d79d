#pragma once
// The two outside reporting clients the game reports to: the analytics service (progression,
// design and ad events) and the publisher's reporting client (game started, game finished).
// Nothing is ever read back from either.
//
// The host chooses where reports go: a JSON-lines event log in the data directory (desktop
// and headless), the console (web), or a recorder (tests). All of them are plain classes
// behind the two interfaces below, reached through world.services.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace bl {

struct clock;

enum class progression_status { start, complete, fail };
enum class ad_action { show, reward_received };
enum class ad_type { interstitial, rewarded_video };

// The names the reports carry: "Start", "RewardReceived", "RewardedVideo"...
std::string_view to_string(progression_status status);
std::string_view to_string(ad_action action);
std::string_view to_string(ad_type type);

// Extra key-value properties of a game-finished report, in order.
using report_properties = std::vector<std::pair<std::string, std::string>>;

class analytics_client {
public:
    virtual ~analytics_client() = default;
    virtual void initialise() = 0;
    virtual void progression_event(progression_status status, std::string_view progression) = 0;
    virtual void design_event(std::string_view name) = 0;
    virtual void ad_event(ad_action action, ad_type type, std::string_view network, std::string_view placement) = 0;
};

class publisher_client {
public:
    virtual ~publisher_client() = default;
    virtual void game_started(std::string_view level) = 0;
    virtual void game_finished(bool completed, float score, std::string_view level,
                               const report_properties& extra) = 0;
};

// Appends one JSON object per line to a file, flushed line by line so that a crash keeps
// everything reported before it. Each line starts with "t" (game time in seconds, to the
// millisecond) and "client", then the report's own fields in a fixed order.
//
// A file that cannot be opened or written costs one debug-log line naming it; from then on
// reports skip the file and the game goes on. The echo, when set, gets every line as well.
class event_log {
public:
    // Appends to `path`; an empty path keeps no file (the echo alone, as on the web).
    explicit event_log(const std::filesystem::path& path);
    ~event_log();
    event_log(const event_log&) = delete;
    event_log& operator=(const event_log&) = delete;

    // The clock "t" is read from; until one is set, "t" is 0.
    void set_clock(const clock* game_clock) { clock_ = game_clock; }
    // Also writes every line to `out` (stdout for the headless program's --events); nullptr stops.
    void set_echo(std::FILE* out) { echo_ = out; }
    bool file_open() const { return file_ != nullptr; }

    // Writes {"t":…, "client":client, …fields}.
    void write(std::string_view client, const nlohmann::ordered_json& fields);

private:
    void fail(std::string_view what);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::FILE* echo_ = nullptr;
    const clock* clock_ = nullptr;
};

// The analytics client writing to an event log, as "client":"analytics".
class event_log_analytics final : public analytics_client {
public:
    explicit event_log_analytics(event_log& log) : log_(log) {}
    void initialise() override;
    void progression_event(progression_status status, std::string_view progression) override;
    void design_event(std::string_view name) override;
    void ad_event(ad_action action, ad_type type, std::string_view network, std::string_view placement) override;

private:
    event_log& log_;
};

// The publisher client writing to an event log, as "client":"publisher".
class event_log_publisher final : public publisher_client {
public:
    explicit event_log_publisher(event_log& log) : log_(log) {}
    void game_started(std::string_view level) override;
    void game_finished(bool completed, float score, std::string_view level, const report_properties& extra) override;

private:
    event_log& log_;
};

// One analytics report as a recorder keeps it. Only the fields of its kind are set.
struct analytics_report {
    enum class kind { initialise, progression, design, ad };
    kind what = kind::initialise;
    progression_status status = progression_status::start;
    std::string text{}; // the progression text or the design event name
    ad_action action = ad_action::show;
    ad_type type = ad_type::interstitial;
    std::string network{};
    std::string placement{};

    bool operator==(const analytics_report&) const = default;
};

// One publisher report as a recorder keeps it.
struct publisher_report {
    enum class kind { game_started, game_finished };
    kind what = kind::game_started;
    std::string level{};
    bool completed = false;
    float score = 0;
    report_properties extra{};

    bool operator==(const publisher_report&) const = default;
};

// Keep every report in order, for tests.
class recording_analytics final : public analytics_client {
public:
    void initialise() override;
    void progression_event(progression_status status, std::string_view progression) override;
    void design_event(std::string_view name) override;
    void ad_event(ad_action action, ad_type type, std::string_view network, std::string_view placement) override;
    std::vector<analytics_report> reports;
};

class recording_publisher final : public publisher_client {
public:
    void game_started(std::string_view level) override;
    void game_finished(bool completed, float score, std::string_view level, const report_properties& extra) override;
    std::vector<publisher_report> reports;
};

} // namespace bl
