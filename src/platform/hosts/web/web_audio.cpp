#include "platform/hosts/web/web_audio.h"

#include <AL/alc.h>

#include "platform/hosts/native/openal_audio_device.h"
#include "platform/services/silent_audio_device.h"

namespace bl {

namespace {

// Emscripten's OpenAL suspends its Web Audio context in alcDevicePauseSOFT and resumes it in
// alcDeviceResumeSOFT, the latter only after a pause.
void soft_pause_call(const char* name) {
    using device_call = void (*)(ALCdevice*);
    const auto call = reinterpret_cast<device_call>(alcGetProcAddress(nullptr, name));
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    if (call && device) call(device);
}

void pause_sound() { soft_pause_call("alcDevicePauseSOFT"); }
void resume_sound() { soft_pause_call("alcDeviceResumeSOFT"); }

} // namespace

web_audio::web_audio() {
    if (auto openal = openal_audio_device::open_default()) {
        device_ = std::move(openal);
        openal_ = true;
    } else {
        device_ = std::make_unique<silent_audio_device>();
    }
}

web_audio::~web_audio() = default;

void web_audio::unlock() {
    if (unlocked_ || !openal_) return;
    unlocked_ = true;
    if (hidden_) return;
    // The pause makes the resume run, inside the gesture handler as the browser asks.
    pause_sound();
    resume_sound();
}

void web_audio::set_page_hidden(bool hidden) {
    hidden_ = hidden;
    if (!openal_) return;
    if (hidden) pause_sound();
    else if (unlocked_) resume_sound();
}

} // namespace bl
