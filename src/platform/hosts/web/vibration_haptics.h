#pragma once
// Haptics on the web: each pattern becomes a navigator.vibrate() pattern. Browsers without
// the Vibration API (desktop browsers, iOS Safari) feel nothing; Chrome also ignores it until
// the page has had its first tap. Controller options do not apply in a browser.
#include "platform/services/haptics.h"

namespace bl {

class vibration_haptics final : public haptics {
public:
    void play(const haptic_request& request) override;
};

} // namespace bl
