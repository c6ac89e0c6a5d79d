#pragma once
// The audio device of the native programs, on OpenAL Soft. Each source is a non-positional
// OpenAL source (relative to the listener, at its position), so every sound plays centred
// at the volume it was made with. OpenAL errors become one line each on the debug log.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/services/audio_device.h"

namespace bl {

class openal_audio_device final : public audio_device {
public:
    // The system's default output, or nullptr after one log line when there is none (no
    // sound card): the game then plays through a silent_audio_device.
    static std::unique_ptr<openal_audio_device> open_default();

    // The loopback mixing format: 16-bit samples at this rate.
    static constexpr int loopback_sample_rate = 44100;
    // Whether this OpenAL offers ALC_SOFT_loopback, which renders the mix into memory.
    static bool loopback_supported();
    // A device that mixes into memory on render() instead of playing, for tests; `channels`
    // is 1 or 2. nullptr after one log line when that cannot be opened.
    static std::unique_ptr<openal_audio_device> open_loopback(int channels);

    ~openal_audio_device() override;
    openal_audio_device(const openal_audio_device&) = delete;
    openal_audio_device& operator=(const openal_audio_device&) = delete;

    audio_buffer create_buffer(std::span<const std::int16_t> samples, int sample_rate) override;
    audio_source create_source() override;
    void destroy_source(audio_source source) override;
    void play(audio_source source, audio_buffer buffer) override;
    void stop(audio_source source) override;
    void set_muted(audio_source source, bool muted) override;
    void set_looping(audio_source source, bool looping) override;
    void set_pitch(audio_source source, float pitch) override;
    bool is_playing(audio_source source) const override;

    // Loopback devices only: mixes the next `frames` frames and returns them interleaved,
    // frames * channels samples. Empty, after a log line, on a device that plays for real.
    std::vector<std::int16_t> render(int frames);

private:
    struct state;
    explicit openal_audio_device(std::unique_ptr<state> opened);
    // Makes this device's context the current one, so two devices can live side by side.
    void bind() const;

    std::unique_ptr<state> state_;
};

} // namespace bl
