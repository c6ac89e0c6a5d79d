#pragma once
// Haptics on the desktop: the game's patterns as rumbles of the attached game controllers.
// A request for controller -1 rumbles every one; another id rumbles the controller whose
// joystick instance has that id. Requests that do not allow controller rumble, or that come
// while no controller is attached, do nothing: a desktop without a controller has no haptics.
//
// Controllers are opened as SDL reports them (SDL_CONTROLLERDEVICEADDED, also sent for the
// ones attached at start) and closed when removed. SDL's game-controller subsystem must be up.
#include <cstdint>
#include <vector>

#include "platform/services/haptics.h"

union SDL_Event;
struct _SDL_GameController;

namespace bl {

// How a pattern feels: motor strengths 0..1 and how long they run.
struct rumble {
    float low = 0, high = 0;
    std::uint32_t milliseconds = 0;
};
rumble rumble_for(haptic_pattern pattern);

class rumble_haptics final : public haptics {
public:
    rumble_haptics() = default;
    ~rumble_haptics() override;
    rumble_haptics(const rumble_haptics&) = delete;
    rumble_haptics& operator=(const rumble_haptics&) = delete;

    // Watches controllers come and go; other events are ignored.
    void handle(const SDL_Event& event);
    int controller_count() const { return static_cast<int>(controllers_.size()); }

    void play(const haptic_request& request) override;

private:
    std::vector<_SDL_GameController*> controllers_;
};

} // namespace bl
