#pragma once
// The haptics facility: the game asks for a named pattern and the host plays it as it can
// (controller rumble on desktop, vibration on the web). What a pattern feels like belongs
// to the host; the game only names it.
#include <vector>

namespace bl {

enum class haptic_pattern { success, failure, light_impact, medium_impact };

// The defaults are the options every caller in the game uses.
struct haptic_request {
    haptic_pattern pattern = haptic_pattern::light_impact;
    // Play a plain vibration on devices that have no haptic patterns.
    bool fall_back_to_vibration = false;
    bool allow_controller_rumble = true;
    // The game controller to rumble; -1 means all of them.
    int controller_id = -1;

    bool operator==(const haptic_request&) const = default;
};

class haptics {
public:
    virtual ~haptics() = default;
    virtual void play(const haptic_request& request) = 0;
};

// Keeps every request in order, for tests.
class recording_haptics final : public haptics {
public:
    void play(const haptic_request& request) override { requests.push_back(request); }
    std::vector<haptic_request> requests;
};

// Drops every request: headless runs and hosts without haptics.
class null_haptics final : public haptics {
public:
    void play(const haptic_request&) override {}
};

} // namespace bl
