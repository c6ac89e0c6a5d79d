/*
 * Starts a routine on the host that waits, then acts.
 */
#include "gameplay/Call_After.h"

void Call_After(bl::component& host, bl::callback action, float seconds) {
    host.start_routine(bl::call_after(bl::wait::for_seconds(seconds), action));
}
