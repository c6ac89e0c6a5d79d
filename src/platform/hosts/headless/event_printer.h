#pragma once
// --events: every analytics and publisher report printed as it happens, one JSON object a
// line, in the same form as the event log file ({"t":1.52,"client":"analytics",...}).
//
// The printer does not make a second path for reports: it stands in front of the clients the
// host already has, as a tee, so the game reports once and both the kept clients and the
// printer hear it in the same order.
#include <cstdio>

#include "platform/services/analytics_clients.h"

namespace bl {

struct clock;

// Passes every report on to two analytics clients, first to `first`.
class analytics_tee final : public analytics_client {
public:
    analytics_tee(analytics_client& first, analytics_client& second) : first_(first), second_(second) {}
    void initialise() override;
    void progression_event(progression_status status, std::string_view progression) override;
    void design_event(std::string_view name) override;
    void ad_event(ad_action action, ad_type type, std::string_view network, std::string_view placement) override;

private:
    analytics_client& first_;
    analytics_client& second_;
};

// Passes every report on to two publisher clients, first to `first`.
class publisher_tee final : public publisher_client {
public:
    publisher_tee(publisher_client& first, publisher_client& second) : first_(first), second_(second) {}
    void game_started(std::string_view level) override;
    void game_finished(bool completed, float score, std::string_view level, const report_properties& extra) override;

private:
    publisher_client& first_;
    publisher_client& second_;
};

// The kept clients teed with an event log that keeps no file and echoes to `out`.
class event_printer {
public:
    event_printer(analytics_client& analytics, publisher_client& publisher, std::FILE* out);
    event_printer(const event_printer&) = delete;
    event_printer& operator=(const event_printer&) = delete;

    // The clock "t" is read from, as event_log::set_clock.
    void set_clock(const clock* game_clock) { console_.set_clock(game_clock); }

    // The clients to hand the world in place of the kept ones.
    analytics_client& analytics() { return analytics_; }
    publisher_client& publisher() { return publisher_; }

private:
    event_log console_;
    event_log_analytics console_analytics_;
    event_log_publisher console_publisher_;
    analytics_tee analytics_;
    publisher_tee publisher_;
};

} // namespace bl
