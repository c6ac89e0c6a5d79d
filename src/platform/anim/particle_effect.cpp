/*
 * Keeps the particles of one effect and moves them a step at a time. play() only resets the
 * emission state and wakes the effect in its system; advance() then ages and moves what is alive,
 * emits what has fallen due, and reports whether it needs another call. detach() freezes the place
 * and rotation that emit() reads.
 */
#include "platform/anim/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"

namespace bl {

namespace {
constexpr float two_pi = 6.2831855f;
} // namespace

void particle_effect::awake() {
    system_ = particle_system::join(*this, "particle_system");
    if (system_ && (playing_ || !particles_.empty())) system_->wake(*this); // played before it was created
}

void particle_effect::on_destroy() {
    if (system_) system_->leave(*this);
}

void particle_effect::play() {
    playing_ = true;
    burst_due_ = true;
    emitting_for_ = 0;
    emitted_by_rate_ = 0;
    if (system_) system_->wake(*this);
}

void particle_effect::stop() {
    playing_ = false;
    burst_due_ = false;
}

void particle_effect::clear() { particles_.clear(); }

void particle_effect::detach() {
    if (detached_) return;
    detached_position_ = object().world_position();
    detached_rotation_ = object().world_rotation();
    detached_ = true;
}

bool particle_effect::shown() const {
    if (!detached_) return is_enabled();
    return object().active_self() && !object().destroying();
}

vec3 particle_effect::emitter_position() const { return detached_ ? detached_position_ : object().world_position(); }

mat3 particle_effect::emitter_rotation() const { return detached_ ? detached_rotation_ : object().world_rotation(); }

void particle_effect::emit(int count, random_source& random) {
    if (count <= 0) return;
    const vec3 origin = emitter_position();
    const mat3 rotation = emitter_rotation();
    // Directions spread evenly over the cap of the unit sphere within `spread` of +y.
    const float lowest = std::cos(std::clamp(spread, 0.0f, 180.0f) * deg_to_rad);
    for (int i = 0; i < count; ++i) {
        // Equal bands of height on a unit sphere have equal area, so an even draw of the height
        // spreads directions evenly. A spread of 180 makes the lowest height -1, which is the
        // whole sphere.
        const float up = random.uniform(lowest, 1);
        const float around = random.uniform(0, two_pi);
        const float out = std::sqrt(std::max(0.0f, 1 - up * up));
        const vec3 direction = rotation * vec3{out * std::cos(around), up, out * std::sin(around)};
        const bl::color tint = palette.empty() ? color : palette[static_cast<size_t>(i) % palette.size()];
        particles_.push_back({origin, direction * speed, 0, lifetime, tint, size});
    }
}

bool particle_effect::advance(float delta) {
    if (!shown()) {
        playing_ = false;
        particles_.clear();
        return false;
    }
    // Older particles move before new ones are emitted, so a newborn is first shown at the emitter
    // with age 0.
    for (particle& p : particles_) {
        p.age += delta;
        p.velocity.y -= gravity * delta;
        p.position += p.velocity * delta;
    }
    std::erase_if(particles_, [](const particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return !particles_.empty();

    std::int64_t due = burst_due_ ? burst_count : 0;
    burst_due_ = false;
    const double emission = std::max(0.0f, duration);
    emitting_for_ = std::min(emitting_for_ + delta, emission);
    // The total owed since play() is rounded down and what was already emitted is taken off, so
    // fractions carry over: at rate 10 and steps of 0.25 s the total goes 2, 5, 7, giving births
    // of 2, 3 and 2.
    const auto by_rate = static_cast<std::int64_t>(std::floor(std::max(0.0f, rate) * emitting_for_));
    due += by_rate - emitted_by_rate_;
    emitted_by_rate_ = by_rate;
    emit(static_cast<int>(due), owner_world().random());
    if (emitting_for_ >= emission && particles_.empty()) playing_ = false;
    return playing_ || !particles_.empty();
}

} // namespace bl
