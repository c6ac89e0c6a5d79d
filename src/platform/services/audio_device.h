#pragma once
// The sound output the game's audio control plays through. Sounds are PCM buffers made once
// at start-up; each named sound in a scene owns one playback source. Both are small integer
// handles so that code above this layer never sees the host's audio API.
//
// Handles start at 1 and are never reused, so a stale handle is refused instead of reaching
// a newer source. A refused call writes one line to the debug log and changes nothing.
#include <cstdint>
#include <span>

namespace bl {

enum class audio_buffer : std::int32_t { none = 0 };
enum class audio_source : std::int32_t { none = 0 };

class audio_device {
public:
    virtual ~audio_device() = default;

    // Copies mono 16-bit samples into a new buffer; none when refused (no samples, rate <= 0).
    virtual audio_buffer create_buffer(std::span<const std::int16_t> samples, int sample_rate) = 0;
    // A buffer without samples, from a device that makes no sound and so keeps none: no
    // sound is synthesised for it. A device that plays its buffers returns none here.
    virtual audio_buffer create_unheard_buffer() { return audio_buffer::none; }
    // A new source: stopped, audible, not looping, pitch 1, no buffer.
    virtual audio_source create_source() = 0;
    // Stops the source and frees it; its handle is refused from then on.
    virtual void destroy_source(audio_source source) = 0;

    // Plays `buffer` on `source` from its first sample; a source already playing restarts.
    // Mute, looping and pitch keep their current settings.
    virtual void play(audio_source source, audio_buffer buffer) = 0;
    virtual void stop(audio_source source) = 0;
    // Muting sets the gain to 0 and unmuting back to 1; a muted source keeps playing, so it
    // becomes audible at once, at the right place, when unmuted.
    virtual void set_muted(audio_source source, bool muted) = 0;
    virtual void set_looping(audio_source source, bool looping) = 0;
    // Playback speed and pitch factor; must be finite and above 0.
    virtual void set_pitch(audio_source source, float pitch) = 0;
    // False for an unknown source. A sound that is not looping stops by itself at its end.
    virtual bool is_playing(audio_source source) const = 0;
};

// Argument checks every device shares; each refusal writes one line naming the call.
bool check_pcm(std::span<const std::int16_t> samples, int sample_rate);
bool check_pitch(float pitch);

} // namespace bl
