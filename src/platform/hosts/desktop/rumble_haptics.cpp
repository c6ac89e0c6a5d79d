/*
 * Keeps a list of open controllers in step with SDL's device events and plays each haptic request
 * on those it matches. The list owns its handles: each is closed once, on removal or at
 * destruction.
 */
#include "platform/hosts/desktop/rumble_haptics.h"

#include <SDL.h>
#include <algorithm>

namespace bl {

namespace {

// Scales 0..1 to SDL's 16-bit motor range, dropping the fraction: 0.5 gives 32767. The clamp comes
// first because converting an out-of-range float to an integer is undefined.
Uint16 motor(float strength) { return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF); }

SDL_JoystickID instance_of(SDL_GameController* c) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)); }

} // namespace

rumble rumble_for(haptic_pattern pattern) {
    switch (pattern) {
    case haptic_pattern::success: return {0.4f, 0.9f, 220};
    case haptic_pattern::failure: return {1.0f, 0.5f, 450};
    case haptic_pattern::medium_impact: return {0.55f, 0.55f, 90};
    case haptic_pattern::light_impact: break;
    }
    // The light impact's feel, also used for a value outside the enumeration.
    return {0.25f, 0.3f, 40};
}

rumble_haptics::~rumble_haptics() {
    for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
}

void rumble_haptics::handle(const SDL_Event& e) {
    if (e.type == SDL_CONTROLLERDEVICEADDED) {
        // Here `which` is a device index, not an instance id. Opening a controller that is already
        // open returns the same pointer and raises SDL's count, so the close below undoes just the
        // extra open.
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        // SDL reports the controllers present at start as added too; do not open one twice.
        if (c && std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end())
            controllers_.push_back(c);
        else if (c)
            SDL_GameControllerClose(c);
    } else if (e.type == SDL_CONTROLLERDEVICEREMOVED) {
        // Here `which` is the joystick instance id.
        const auto gone = std::find_if(controllers_.begin(), controllers_.end(),
                                       [&](SDL_GameController* c) { return instance_of(c) == e.cdevice.which; });
        // A removal for a controller that is not in the list, such as one that failed to open, is
        // passed over.
        if (gone != controllers_.end()) {
            SDL_GameControllerClose(*gone);
            controllers_.erase(gone);
        }
    }
}

void rumble_haptics::play(const haptic_request& request) {
    if (!request.allow_controller_rumble) return;
    const rumble r = rumble_for(request.pattern);
    for (SDL_GameController* c : controllers_)
        if (request.controller_id == -1 || instance_of(c) == request.controller_id)
            SDL_GameControllerRumble(c, motor(r.low), motor(r.high), r.milliseconds);
}

} // namespace bl
