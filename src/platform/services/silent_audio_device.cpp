/*
 * Tracks buffers and sources by handle without producing sound. Changing calls look their handle
 * up first, and an unknown one is logged and changes nothing. No time passes here, so a played
 * source counts as playing until stop() or destroy_source(), even when it does not loop.
 */
#include "platform/services/silent_audio_device.h"

namespace bl {

audio_buffer silent_audio_device::create_buffer(std::span<const std::int16_t> samples, int sample_rate) {
    if (!check_pcm(samples, sample_rate)) return audio_buffer::none;
    return create_unheard_buffer();
}

audio_source silent_audio_device::create_source() { return sources_.add({}); }

void silent_audio_device::destroy_source(audio_source source) {
    // erase() ignores an unknown handle silently, so find() goes first to log it.
    if (sources_.find(source, "destroy_source")) sources_.erase(source);
}

void silent_audio_device::play(audio_source source, audio_buffer buffer) {
    source_state* state = sources_.find(source, "play");
    // An unknown source skips the buffer lookup, so a refused play logs one line, not two.
    if (!state || !buffers_.find(buffer, "play")) return;
    state->buffer = buffer;
    state->playing = true;
    ++state->plays;
}

void silent_audio_device::stop(audio_source source) {
    if (source_state* state = sources_.find(source, "stop")) state->playing = false;
}

void silent_audio_device::set_muted(audio_source source, bool muted) {
    if (source_state* state = sources_.find(source, "set_muted")) state->muted = muted;
}

void silent_audio_device::set_looping(audio_source source, bool looping) {
    if (source_state* state = sources_.find(source, "set_looping")) state->looping = looping;
}

void silent_audio_device::set_pitch(audio_source source, float pitch) {
    source_state* state = sources_.find(source, "set_pitch");
    if (state && check_pitch(pitch)) state->pitch = pitch;
}

bool silent_audio_device::is_playing(audio_source source) const {
    // peek() keeps this query from logging a stale handle.
    const source_state* state = sources_.peek(source);
    return state && state->playing;
}

} // namespace bl
