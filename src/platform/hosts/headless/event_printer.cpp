/*
 * Repeats each report to two clients, one after the other in the same thread of control, so the
 * first has returned before the second is called. The printer builds such pairs from the kept
 * clients and a console log of its own.
 */
#include "platform/hosts/headless/event_printer.h"

namespace bl {

void analytics_tee::initialise() {
    first_.initialise();
    second_.initialise();
}

void analytics_tee::progression_event(progression_status status, std::string_view progression) {
    first_.progression_event(status, progression);
    second_.progression_event(status, progression);
}

void analytics_tee::design_event(std::string_view name) {
    first_.design_event(name);
    second_.design_event(name);
}

void analytics_tee::ad_event(ad_action action, ad_type type, std::string_view network, std::string_view placement) {
    first_.ad_event(action, type, network, placement);
    second_.ad_event(action, type, network, placement);
}

void publisher_tee::game_started(std::string_view level) {
    first_.game_started(level);
    second_.game_started(level);
}

void publisher_tee::game_finished(bool completed, float score, std::string_view level,
                                  const report_properties& extra) {
    first_.game_finished(completed, score, level, extra);
    second_.game_finished(completed, score, level, extra);
}

// Members are built in their declared order, so the log exists before the two clients that write
// to it, and those before the tees. The tees keep references, so the clients passed in must
// outlive the printer.
event_printer::event_printer(analytics_client& analytics, publisher_client& publisher, std::FILE* out)
    : console_(std::filesystem::path{}),
      console_analytics_(console_),
      console_publisher_(console_),
      analytics_(analytics, console_analytics_),
      publisher_(publisher, console_publisher_) {
    console_.set_echo(out);
}

} // namespace bl
