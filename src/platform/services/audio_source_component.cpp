#include "platform/services/audio_source_component.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/services/debug_log.h"
#include "platform/services/sound_synth.h"

namespace bl {

namespace {

bool is_sound_name(std::string_view name) {
    const std::vector<std::string_view> names = synth_sound_names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The samples of each sound, synthesised the first time any device asks for them.
const std::vector<std::int16_t>& sound_samples(const std::string& name) {
    static std::map<std::string, std::vector<std::int16_t>, std::less<>> made;
    auto it = made.find(name);
    if (it == made.end()) it = made.emplace(name, synthesize_sound(name)).first;
    return it->second;
}

} // namespace

// The buffers of one device, one per sound, shared by every source on that device. A bank
// lives while any of its sources does; a device must outlive its sources, so a later device
// that happens to reuse a dead one's address finds no bank and never sees stale handles.
class audio_clip_bank {
public:
    explicit audio_clip_bank(audio_device& device) : device_(device) {}

    static std::shared_ptr<audio_clip_bank> of(audio_device& device) {
        static std::map<const audio_device*, std::weak_ptr<audio_clip_bank>> banks;
        std::erase_if(banks, [](const auto& entry) { return entry.second.expired(); });
        std::weak_ptr<audio_clip_bank>& slot = banks[&device];
        std::shared_ptr<audio_clip_bank> bank = slot.lock();
        if (!bank) slot = bank = std::make_shared<audio_clip_bank>(device);
        return bank;
    }

    // `name` must be a sound name.
    audio_buffer buffer(const std::string& name) {
        auto it = buffers_.find(name);
        if (it == buffers_.end()) it = buffers_.emplace(name, make_buffer(name)).first;
        return it->second;
    }

private:
    // A device that makes no sound takes a buffer without samples, so its sounds are never
    // synthesised (the level music alone is half a megabyte of samples).
    audio_buffer make_buffer(const std::string& name) {
        const audio_buffer unheard = device_.create_unheard_buffer();
        if (unheard != audio_buffer::none) return unheard;
        return device_.create_buffer(sound_samples(name), synth_sample_rate);
    }

    audio_device& device_;
    std::map<std::string, audio_buffer, std::less<>> buffers_;
};

void audio_source_component::awake() {
    has_clip_ = is_sound_name(clip);
    if (!clip.empty() && !has_clip_)
        debug_log(object().path() + ": audio_source_component: no sound named \"" + clip + "\"");
    if (!(std::isfinite(pitch) && pitch > 0.0f)) {
        debug_log(object().path() + ": audio_source_component: pitch must be above 0; playing at 1");
        pitch = 1.0f;
    }

    audio_device* device = owner_world().services.audio;
    if (!device) return;
    source_ = device->create_source();
    if (source_ == audio_source::none) return; // the device said why; this source stays silent
    device_ = device;
    device_->set_muted(source_, muted_);
    device_->set_looping(source_, loop);
    device_->set_pitch(source_, pitch);
    if (has_clip_) bank_ = audio_clip_bank::of(*device_);
}

void audio_source_component::on_enable() {
    if (play_on_awake) play();
}

void audio_source_component::on_disable() { stop(); }

void audio_source_component::on_destroy() {
    if (device_) device_->destroy_source(source_);
    device_ = nullptr;
    source_ = audio_source::none;
    bank_.reset();
    playing_ = false;
}

void audio_source_component::play() {
    if (!has_clip_) return;
    playing_ = true;
    // The sound is made when it is first played, so start-up makes none (the level music
    // alone takes a few milliseconds to synthesise).
    if (bank_ && buffer_ == audio_buffer::none) buffer_ = bank_->buffer(clip);
    if (device_ && buffer_ != audio_buffer::none) device_->play(source_, buffer_);
}

void audio_source_component::stop() {
    playing_ = false;
    if (device_) device_->stop(source_);
}

void audio_source_component::set_mute(bool muted) {
    muted_ = muted;
    if (device_) device_->set_muted(source_, muted);
}

void audio_source_component::set_loop(bool looping) {
    loop = looping;
    if (device_) device_->set_looping(source_, looping);
}

void audio_source_component::set_pitch(float new_pitch) {
    if (!check_pitch(new_pitch)) return;
    pitch = new_pitch;
    if (device_) device_->set_pitch(source_, new_pitch);
}

bool audio_source_component::is_playing() const { return device_ ? device_->is_playing(source_) : playing_; }

} // namespace bl
