#include "platform/hosts/web/web_audio.h"

#include <AL/alc.h>

#include "platform/hosts/native/openal_audio_device.h"
#include "platform/services/silent_audio_device.h"

namespace bl {

namespace {

using device_call = void (*)(ALCdevice*);

device_call soft_pause_device_call(const char* name) {
    return reinterpret_cast<device_call>(alcGetProcAddress(nullptr, name));
}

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

// Emscripten's OpenAL resumes its Web Audio context in alcDeviceResumeSOFT, and only after a
// pause: the pair runs inside the gesture handler, which is what the browser asks for.
void web_audio::resume() {
    if (resumed_ || !openal_) return;
    resumed_ = true;
    ALCdevice* device = alcGetContextsDevice(alcGetCurrentContext());
    const auto pause = soft_pause_device_call("alcDevicePauseSOFT");
    const auto resume_device = soft_pause_device_call("alcDeviceResumeSOFT");
    if (!device || !pause || !resume_device) return;
    pause(device);
    resume_device(device);
}

} // namespace bl
