#pragma once
// An audio device that makes no sound: headless runs and machines without a sound card
// play through it. It keeps every source's settings as a real device would, so tests can
// read which buffer a source played, how often, and whether it is muted, looping or playing.
//
// It has no clock: a played source counts as playing until it is stopped or destroyed,
// even when its sound is not looping.
#include <variant>

#include "platform/services/audio_device.h"
#include "platform/services/audio_handle_table.h"

namespace bl {

class silent_audio_device final : public audio_device {
public:
    struct source_state {
        audio_buffer buffer = audio_buffer::none;  // the last buffer played
        bool playing = false;
        bool muted = false;
        bool looping = false;
        float pitch = 1.0f;
        int plays = 0;  // every play call, restarts included
    };

    audio_buffer create_buffer(std::span<const std::int16_t> samples, int sample_rate) override;
    audio_buffer create_unheard_buffer() override { return buffers_.add({}); }
    audio_source create_source() override;
    void destroy_source(audio_source source) override;
    void play(audio_source source, audio_buffer buffer) override;
    void stop(audio_source source) override;
    void set_muted(audio_source source, bool muted) override;
    void set_looping(audio_source source, bool looping) override;
    void set_pitch(audio_source source, float pitch) override;
    bool is_playing(audio_source source) const override;

    // The settings of a live source, or nullptr for an unknown or destroyed one.
    const source_state* state(audio_source source) const { return sources_.peek(source); }

private:
    // No samples are kept; the table only knows which buffer handles exist.
    audio_handle_table<audio_buffer, std::monostate> buffers_{"buffer"};
    audio_handle_table<audio_source, source_state> sources_{"source"};
};

} // namespace bl
