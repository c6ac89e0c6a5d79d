/*
 * Runs an action once through a routine on host: the first step asks for the wait, the second
 * invokes it.
 */
#include "gameplay/Call_After.h"

void Call_After(bl::component& host, bl::callback action, float seconds) {
    host.start_routine(bl::make_routine([action, seconds, waited = false]() mutable -> bl::wait {
        if (!waited) {
            waited = true;
            return bl::wait::for_seconds(seconds);
        }
        action.invoke_if_set();
        return bl::wait::finished();
    }));
}
