#pragma once
// A playback source as a component: one named sound on one scene object, played through
// the host's audio device (world services.audio).
//
//   { "type": "audio_source_component", "clip": "Level_Music_01", "loop": true }
//
// `clip` names a synthesised sound (sound_synth.h). Its samples are made once per process, the
// first time a source plays it, and uploaded once per device; every source with that clip
// shares the buffer.
//
// The source keeps its own settings (mute, looping, pitch) and hands each change to the
// device. On a world without an audio device it keeps them all the same and plays nothing:
// a played source then counts as playing until it is stopped, as on the silent device. With a
// device, a sound that does not loop stops by itself at its end.
//
// Deactivating the object stops the sound; play_on_awake plays it each time the object
// becomes active. An unknown clip, or an authored pitch that is not a positive number, is
// one log line naming the object; such a source plays nothing, or at pitch 1.
#include <memory>
#include <string>

#include "platform/runtime/component.h"
#include "platform/services/audio_device.h"

namespace bl {

class audio_clip_bank;

class audio_source_component final : public component {
public:
    // Authored. Change loop and pitch at run time through set_loop and set_pitch, so the
    // device hears of it.
    std::string clip;
    bool loop = false;
    bool play_on_awake = false;
    float pitch = 1.0f;

    // Plays the clip from its start; a sound already playing restarts.
    void play();
    void stop();
    // A muted source goes on playing silently and is heard at once, at the right place,
    // when unmuted.
    void set_mute(bool muted);
    bool muted() const { return muted_; }
    void set_loop(bool looping);
    // Refused, with one log line, unless finite and above 0.
    void set_pitch(float new_pitch);
    bool is_playing() const;

    // The device's handle of this source; none without a device.
    audio_source device_source() const { return source_; }

protected:
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    bool has_clip_ = false;
    bool muted_ = false;
    bool playing_ = false; // without a device: from play() until stop()
    audio_device* device_ = nullptr;
    audio_source source_ = audio_source::none;
    audio_buffer buffer_ = audio_buffer::none;
    std::shared_ptr<audio_clip_bank> bank_; // keeps the device's buffers known while a source uses them
};

} // namespace bl
