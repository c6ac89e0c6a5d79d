#pragma once
// Sound on the web: the shared OpenAL device on emscripten's OpenAL, which plays through
// Web Audio. Browsers keep a page's audio context suspended until the player has touched
// the page, and only a handler of a touchend, mouseup or click may wake it (emscripten's own
// wake-up on touchstart does not count in Chrome): the first such gesture calls unlock().
// While the page is hidden (another tab, the phone's home screen) the sound is paused.
// A browser without Web Audio plays silently.
#include <memory>

#include "platform/services/audio_device.h"

namespace bl {

class web_audio {
public:
    web_audio();
    ~web_audio();
    web_audio(const web_audio&) = delete;
    web_audio& operator=(const web_audio&) = delete;

    audio_device& device() { return *device_; }

    // From a touchend, mouseup or click handler: wakes the audio context, the first time
    // only; later gestures cost nothing.
    void unlock();
    // From the page's visibility changes.
    void set_page_hidden(bool hidden);

private:
    std::unique_ptr<audio_device> device_;
    bool openal_ = false;
    bool unlocked_ = false;
    bool hidden_ = false;
};

} // namespace bl
