#include "platform/anim/tween.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/services/debug_log.h"

namespace bl {

namespace {

// A tween ends when its elapsed time has reached its duration; the slack absorbs the
// rounding of summing frame steps, so a 0.35 s tween at 60 frames per second takes 21.
constexpr double end_slack = 1e-6;

// Ties an object's tweens to its lifetime: it is freed with the object and tells the tween
// system, which then never touches the object again. Added with the object's first tween;
// it has no behaviour of its own.
class tween_link final : public component {
public:
    explicit tween_link(tween_system& system) : system_(system) {}
    ~tween_link() override { system_.forget(object()); }

private:
    tween_system& system_;
};

// The tween system of the object's world, or nullptr with the reason in the log.
tween_system* system_for(game_object& o) {
    world* w = o.owner_world();
    tween_system* system = w ? w->find_system<tween_system>() : nullptr;
    const char* reason = !w               ? "the object is not in a world"
                         : o.destroying() ? "the object is being destroyed"
                         : !system        ? "its world has no tween_system"
                                          : nullptr;
    if (!reason) return system;
    debug_log("Cannot tween " + o.path() + ": " + reason);
    return nullptr;
}

tween_handle start(game_object& o, tween_system::kind what, vec3 to, float duration, ease curve, callback done) {
    tween_system* system = system_for(o);
    if (!system) return {};
    return system->start(o, {what, to, duration, curve, done, {}});
}

// The Euler difference from `from` to `to` taken the shorter way round on each axis.
vec3 shortest_turn(vec3 from, vec3 to) {
    const auto wrap = [](float d) { return std::remainder(d, 360.0f); };
    return {wrap(to.x - from.x), wrap(to.y - from.y), wrap(to.z - from.z)};
}


vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// A unit vector drawn evenly over the sphere.
vec3 random_direction(random_source& random) {
    const float z = random.uniform(-1, 1), around = random.uniform(0, 360 * deg_to_rad);
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(around), r * std::sin(around), z};
}

// The unit vector `d` turned by `angle` radians towards a perpendicular drawn at random.
vec3 turned(vec3 d, float angle, random_source& random) {
    const vec3 helper = std::abs(d.x) < 0.9f ? vec3{1, 0, 0} : vec3{0, 1, 0};
    const vec3 p = cross(d, helper) / cross(d, helper).length();
    const float around = random.uniform(0, 360 * deg_to_rad);
    const vec3 side = p * std::cos(around) + cross(d, p) * std::sin(around);
    return d * std::cos(angle) + side * std::sin(angle);
}

// One axis of a shake: an axis left where the shake put it goes back to its exact base;
// one that something else moved keeps that movement.
float shake_base(float now, float written, float base, float offset) { return now == written ? base : now - offset; }

} // namespace

bool tween_handle::active() const { return system_ && system_->active(id_); }

void tween_handle::kill() const {
    if (system_) system_->kill(id_);
}

void tween_handle::ignore_time_scale() const {
    if (system_) system_->ignore_time_scale(id_);
}

tween_handle tween_scale(game_object& o, vec3 to, float duration, ease curve, callback on_complete) {
    return start(o, tween_system::kind::scale, to, duration, curve, on_complete);
}

tween_handle tween_local_position(game_object& o, vec3 to, float duration, ease curve, callback on_complete) {
    return start(o, tween_system::kind::local_move, to, duration, curve, on_complete);
}

tween_handle tween_world_position(game_object& o, vec3 to, float duration, ease curve, callback on_complete) {
    return start(o, tween_system::kind::world_move, to, duration, curve, on_complete);
}

tween_handle tween_local_euler(game_object& o, vec3 to, float duration, ease curve, callback on_complete) {
    return start(o, tween_system::kind::local_turn, to, duration, curve, on_complete);
}

tween_handle shake_position(game_object& o, float duration, vec3 strength, int vibrato, float randomness,
                            bool fade_out, callback on_complete) {
    tween_system* system = system_for(o);
    if (!system) return {};
    // One offset per swing, each along a direction of its own scaled by the strength on each
    // axis; then back to no offset at all.
    random_source& random = o.owner_world()->random();
    const float max_turn = std::clamp(randomness, 0.0f, 180.0f) * deg_to_rad;
    const int swings = std::max(vibrato, 1);
    std::vector<vec3> path;
    path.reserve(static_cast<size_t>(swings) + 1);
    vec3 direction = random_direction(random);
    for (int i = 0; i < swings; ++i) {
        if (i > 0) direction = turned(-direction, random.uniform(0, max_turn), random);
        const float fade = fade_out ? 1 - static_cast<float>(i) / static_cast<float>(swings) : 1;
        path.push_back(scale(strength, direction) * fade);
    }
    path.push_back({});
    return system->start(o, {tween_system::kind::shake, {}, duration, ease::linear, on_complete, std::move(path)});
}

// ---------------------------------------------------------------- the system

tween_system::property tween_system::property_of(kind k) {
    switch (k) {
    case kind::scale: return property::scale;
    case kind::local_turn: return property::rotation;
    default: return property::position;
    }
}

tween_handle tween_system::start(game_object& o, request r) {
    const property p = property_of(r.what);
    for (tween& t : tweens_)
        if (t.alive && t.target == &o && property_of(t.spec.what) == p) t.alive = false;
    if (!o.get_component<tween_link>()) o.add_component<tween_link>(*this);

    tween t{next_id_++, &o, std::move(r), {}, 0, {}, true};
    switch (t.spec.what) {
    case kind::scale: t.from = o.local_scale(); break;
    case kind::local_move: t.from = o.local_position(); break;
    case kind::world_move: t.from = o.world_position(); break;
    case kind::local_turn: t.from = o.local_euler(); break;
    case kind::shake: t.shake = {o.local_position(), {}, o.local_position()}; break;
    }
    tweens_.push_back(std::move(t));
    return {this, tweens_.back().id};
}

bool tween_system::active(std::uint64_t id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const tween& t) { return t.alive && t.id == id; });
}

void tween_system::kill(std::uint64_t id) {
    for (tween& t : tweens_)
        if (t.id == id) t.alive = false;
}

void tween_system::ignore_time_scale(std::uint64_t id) {
    for (tween& t : tweens_)
        if (t.id == id) t.spec.unscaled = true;
}

void tween_system::forget(const game_object& o) {
    for (tween& t : tweens_)
        if (t.target == &o) t.alive = false;
}

int tween_system::active_count() const {
    return static_cast<int>(std::count_if(tweens_.begin(), tweens_.end(), [](const tween& t) { return t.alive; }));
}

vec3 tween_system::shake_offset(const tween& t, float fraction) {
    // Straight lines from the start through each offset of the path, in equal slices of time.
    const auto& path = t.spec.path;
    const float at = fraction * static_cast<float>(path.size());
    const size_t leg = std::min(static_cast<size_t>(at), path.size() - 1);
    const vec3 from = leg == 0 ? vec3{} : path[leg - 1];
    return lerp(from, path[leg], at - static_cast<float>(leg));
}

void tween_system::apply_shake(tween& t, vec3 offset) {
    shake_state& s = t.shake;
    const vec3 now = t.target->local_position();
    s.base = {shake_base(now.x, s.written.x, s.base.x, s.offset.x), shake_base(now.y, s.written.y, s.base.y, s.offset.y),
              shake_base(now.z, s.written.z, s.base.z, s.offset.z)};
    s.offset = offset;
    s.written = s.base + offset;
    t.target->set_local_position(s.written);
}

void tween_system::apply(tween& t, float fraction) {
    const bool end = fraction >= 1;
    const float f = eased(t.spec.curve, fraction);
    const vec3 to = t.spec.to;
    game_object& o = *t.target;
    switch (t.spec.what) {
    case kind::scale: o.set_local_scale(end ? to : lerp(t.from, to, f)); break;
    case kind::local_move: o.set_local_position(end ? to : lerp(t.from, to, f)); break;
    case kind::world_move: o.set_world_position(end ? to : lerp(t.from, to, f)); break;
    case kind::local_turn: o.set_local_euler(end ? to : t.from + shortest_turn(t.from, to) * f); break;
    case kind::shake: apply_shake(t, end ? vec3{} : shake_offset(t, fraction)); break;
    }
}

void tween_system::late_step(float delta) {
    // Tweens started by a completion callback during this pass wait for the next one.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        tween& t = tweens_[i];
        if (!t.alive) continue;
        if (t.target->destroying()) {
            t.alive = false;
            continue;
        }
        t.elapsed += t.spec.unscaled ? t.target->owner_world()->time().unscaled_delta : delta;
        const bool end = t.elapsed + end_slack >= t.spec.duration;
        apply(t, end ? 1 : static_cast<float>(t.elapsed / t.spec.duration));
        if (!end) continue;
        t.alive = false;
        const callback done = t.spec.on_complete;
        done.invoke_if_set(); // may start tweens: `t` is not used after this
    }
    std::erase_if(tweens_, [](const tween& t) { return !t.alive; });
}

} // namespace bl
