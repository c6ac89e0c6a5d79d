/*
 * Turns the game's sound calls into OpenAL calls. The two factories open a device and its context,
 * on the default output or in memory, and hand both over in one state. Creating a buffer or source
 * records its OpenAL name in a table and gives back a handle, which later calls look up; when the
 * lookup fails, the call ends before reaching OpenAL. The current context is shared by the whole
 * process, so bind() comes before the AL work, and the destructor releases things in order of
 * dependence.
 */
#include "platform/hosts/native/openal_audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <limits>
#include <string>
#include <string_view>

#include "platform/services/audio_handle_table.h"
#include "platform/services/debug_log.h"

namespace bl {

namespace {

void log_failure(std::string_view call, const ALCchar* reason) {
    debug_log("OpenAL: " + std::string(call) + " failed: " + (reason ? reason : "unknown error"));
}

// Takes the pending AL error of the current context; logs it as one line naming the call.
bool al_ok(std::string_view call) {
    // Reading the error also clears it. OpenAL keeps the first error until it is read, so one
    // check can cover several calls, but an error left unread would be blamed on the next call
    // checked.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return true;
    log_failure(call, alGetString(error));
    return false;
}

// Same for the device-level (ALC) error.
bool alc_ok(ALCdevice* device, std::string_view call) {
    const ALCenum error = alcGetError(device);
    if (error == ALC_NO_ERROR) return true;
    log_failure(call, alcGetString(device, error));
    return false;
}

// Gives an opened device its context; closes the device when that fails.
ALCcontext* create_context(ALCdevice* device, const ALCint* attributes) {
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        // Called for its log line alone, and before the close, since the device handle is invalid
        // afterwards.
        alc_ok(device, "alcCreateContext");
        alcCloseDevice(device);
    }
    return context;
}

template <class Function>
Function loopback_function(const char* name) {
    // Extension functions are looked up by name at run time; a missing one comes back as null,
    // which open_loopback() tests before calling any of the three.
    return reinterpret_cast<Function>(alcGetProcAddress(nullptr, name));
}

} // namespace

// Owns the device and context as raw handles: the state has no destructor of its own, so
// ~openal_audio_device() must release them.
struct openal_audio_device::state {
    state(ALCdevice* opened_device, ALCcontext* opened_context) : device(opened_device), context(opened_context) {}

    ALCdevice* device;
    ALCcontext* context;
    // Set on loopback devices only.
    LPALCRENDERSAMPLESSOFT render_samples = nullptr;
    // Stays 0 on a real output; open_loopback() sets it together with render_samples, so render()
    // can rely on it once that pointer is set.
    int channels = 0;
    audio_handle_table<audio_buffer, ALuint> buffers{"buffer"};
    audio_handle_table<audio_source, ALuint> sources{"source"};
};

openal_audio_device::openal_audio_device(std::unique_ptr<state> opened) : state_(std::move(opened)) {}

std::unique_ptr<openal_audio_device> openal_audio_device::open_default() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        debug_log("OpenAL: no audio output device; sound is off");
        return nullptr;
    }
    // Without attributes, OpenAL chooses the output format itself.
    ALCcontext* context = create_context(device, nullptr);
    if (!context) return nullptr;
    auto opened = std::make_unique<state>(device, context);
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<openal_audio_device>(new openal_audio_device(std::move(opened)));
}

bool openal_audio_device::loopback_supported() {
    return alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") == ALC_TRUE;
}

std::unique_ptr<openal_audio_device> openal_audio_device::open_loopback(int channels) {
    if (channels != 1 && channels != 2) {
        debug_log("OpenAL: loopback refused: " + std::to_string(channels) + " channels (1 or 2)");
        return nullptr;
    }
    const auto open = loopback_function<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    const auto supported = loopback_function<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    const auto render = loopback_function<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT");
    if (!loopback_supported() || !open || !supported || !render) {
        debug_log("OpenAL: loopback refused: ALC_SOFT_loopback is missing");
        return nullptr;
    }
    ALCdevice* device = open(nullptr);
    if (!device) {
        // With no device to ask, the error is read from the null device.
        alc_ok(nullptr, "alcLoopbackOpenDeviceSOFT");
        return nullptr;
    }
    const ALCint layout = channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    // Asked before the context is made, so an unsupported format gets its own log line and only
    // the device needs closing.
    if (!supported(device, loopback_sample_rate, layout, ALC_SHORT_SOFT)) {
        debug_log("OpenAL: loopback refused: 16-bit " + std::to_string(channels) + "-channel output at " +
                  std::to_string(loopback_sample_rate) + " Hz is not supported");
        alcCloseDevice(device);
        return nullptr;
    }
    // Pairs of attribute and value, ended by a 0. They fix the mix to the format that render()
    // sizes its memory for.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, layout, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, loopback_sample_rate, 0};
    ALCcontext* context = create_context(device, attributes);
    if (!context) return nullptr;
    auto opened = std::make_unique<state>(device, context);
    opened->render_samples = render;
    opened->channels = channels;
    return std::unique_ptr<openal_audio_device>(new openal_audio_device(std::move(opened)));
}

openal_audio_device::~openal_audio_device() {
    bind();
    // Sources first: a buffer still attached to a source cannot be deleted.
    state_->sources.for_each([](ALuint name) { alDeleteSources(1, &name); });
    state_->buffers.for_each([](ALuint name) { alDeleteBuffers(1, &name); });
    // One check covers both loops, so at most one line is logged however many deletions fail.
    al_ok("releasing sources and buffers");
    // bind() made this context current; a context cannot be destroyed while it is.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(state_->context);
    // Last, because a device cannot be closed while it still has a context.
    alcCloseDevice(state_->device);
}

void openal_audio_device::bind() const {
    // Another device's call may have left its own context current; AL names used there would mean
    // different sounds or none.
    if (alcGetCurrentContext() != state_->context) alcMakeContextCurrent(state_->context);
}

audio_buffer openal_audio_device::create_buffer(std::span<const std::int16_t> samples, int sample_rate) {
    if (!check_pcm(samples, sample_rate)) return audio_buffer::none;
    // OpenAL takes the length in bytes as a signed 32-bit number. At 2 bytes a sample, 1073741823
    // samples (2147483646 bytes) still fit and one more is refused, where the cast below would
    // overflow.
    if (samples.size_bytes() > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max())) {
        debug_log("audio device: create_buffer refused: " + std::to_string(samples.size()) + " samples is too long");
        return audio_buffer::none;
    }
    bind();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (!al_ok("alGenBuffers")) return audio_buffer::none;
    alBufferData(name, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size_bytes()), sample_rate);
    if (!al_ok("alBufferData")) {
        // No handle has been given out for this name yet, so nothing else could free it later.
        alDeleteBuffers(1, &name);
        return audio_buffer::none;
    }
    return state_->buffers.add(name);
}

audio_source openal_audio_device::create_source() {
    bind();
    ALuint name = 0;
    alGenSources(1, &name);
    if (!al_ok("alGenSources")) return audio_source::none;
    // Relative to the listener at distance 0: no panning and no distance attenuation.
    alSourcei(name, AL_SOURCE_RELATIVE, AL_TRUE);
    if (!al_ok("alSourcei(AL_SOURCE_RELATIVE)")) {
        alDeleteSources(1, &name);
        return audio_source::none;
    }
    return state_->sources.add(name);
}

void openal_audio_device::destroy_source(audio_source source) {
    const ALuint* name = state_->sources.find(source, "destroy_source");
    if (!name) return;
    bind();
    // The table entry goes after this call, since the name pointer may point into the table.
    alDeleteSources(1, name);
    al_ok("alDeleteSources");
    state_->sources.erase(source);
}

void openal_audio_device::play(audio_source source, audio_buffer buffer) {
    const ALuint* source_name = state_->sources.find(source, "play");
    // The buffer is looked up only once the source is found, so the single test below covers both
    // handles.
    const ALuint* buffer_name = source_name ? state_->buffers.find(buffer, "play") : nullptr;
    if (!buffer_name) return;
    bind();
    // A playing source cannot change its buffer; stopping first also makes play restart.
    alSourceStop(*source_name);
    alSourcei(*source_name, AL_BUFFER, static_cast<ALint>(*buffer_name));
    alSourcePlay(*source_name);
    al_ok("play");
}

void openal_audio_device::stop(audio_source source) {
    const ALuint* name = state_->sources.find(source, "stop");
    if (!name) return;
    bind();
    alSourceStop(*name);
    al_ok("alSourceStop");
}

void openal_audio_device::set_muted(audio_source source, bool muted) {
    const ALuint* name = state_->sources.find(source, "set_muted");
    if (!name) return;
    bind();
    // Muting changes only the gain: a playing source keeps advancing in silence, and unmuting
    // picks it up where it has got to.
    alSourcef(*name, AL_GAIN, muted ? 0.0f : 1.0f);
    al_ok("alSourcef(AL_GAIN)");
}

void openal_audio_device::set_looping(audio_source source, bool looping) {
    const ALuint* name = state_->sources.find(source, "set_looping");
    if (!name) return;
    bind();
    alSourcei(*name, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    al_ok("alSourcei(AL_LOOPING)");
}

void openal_audio_device::set_pitch(audio_source source, float pitch) {
    const ALuint* name = state_->sources.find(source, "set_pitch");
    // A refused pitch leaves the source at the one it had.
    if (!name || !check_pitch(pitch)) return;
    bind();
    alSourcef(*name, AL_PITCH, pitch);
    al_ok("alSourcef(AL_PITCH)");
}

bool openal_audio_device::is_playing(audio_source source) const {
    const ALuint* name = state_->sources.peek(source);
    if (!name) return false;
    bind();
    ALint source_state = AL_STOPPED;
    alGetSourcei(*name, AL_SOURCE_STATE, &source_state);
    // A source that was never started or has run to its end counts as not playing, and so does a
    // failed query.
    return al_ok("alGetSourcei(AL_SOURCE_STATE)") && source_state == AL_PLAYING;
}

std::vector<std::int16_t> openal_audio_device::render(int frames) {
    if (!state_->render_samples) {
        debug_log("audio device: render refused: not a loopback device");
        return {};
    }
    if (frames < 0) {
        debug_log("audio device: render refused: " + std::to_string(frames) + " frames");
        return {};
    }
    // A frame holds one sample per channel: 441 frames in stereo make 882 samples, 10 ms of sound.
    // Widening before the multiplication keeps a large frame count from overflowing int.
    std::vector<std::int16_t> mixed(static_cast<std::size_t>(frames) * state_->channels);
    state_->render_samples(state_->device, mixed.data(), frames);
    // A failed mix is dropped whole, so the caller gets an empty result and not a block of zeros
    // that would pass for silence.
    if (!alc_ok(state_->device, "alcRenderSamplesSOFT")) return {};
    return mixed;
}

} // namespace bl
