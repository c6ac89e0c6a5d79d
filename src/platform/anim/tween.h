#pragma once
// Tweens: move, scale or turn an object to a target over a duration of game time, or shake
// its position, with an optional completion callback.
//
//   bl::tween_scale(window, {1, 1, 1}, 0.35f, bl::ease::out_cubic);
//   bl::shake_position(rig, 0.2f, {1, 1, 1}, 10, 90);
//   bl::tween_handle h = bl::tween_local_position(cam, target, 0.75f, bl::default_ease,
//                                                 bl::callback::bind<&Cam::Arrived>(this));
//   h.kill();
//
// The rules every tween keeps:
// - It starts from the property's value at the call and advances in the frame's late step
//   by the frame's game time (the time scale applies), or by its unscaled time once
//   ignore_time_scale() was called on its handle (UI that moves while the game is paused,
//   like DOTween's SetUpdate(true)). Its last step sets the target
//   exactly, then calls the completion callback. A duration of 0 or less ends at the next
//   late step.
// - An object has three tweenable properties: scale, position (local or world moves and
//   shakes) and rotation. A new tween of a property kills the one running on it.
// - Killing a tween leaves the property where it is and calls no callback.
// - A tween ends, without its callback, as soon as its object is destroyed; it never
//   touches the object again. The callback's own object must outlive the tween (a
//   component tweening its own object is always safe).
// - Rotations take the shorter way round on each Euler axis.
// - A shake is an offset added to the position and taken off again, so the object may
//   move meanwhile (a camera rig following the player): it returns to where it would be
//   without the shake. Its random path is drawn from the world's seeded random source
//   when it starts, so a run is repeatable.
//
// Objects outside a world, objects being destroyed and worlds without a tween_system get
// no tween: one log line, nothing changes, and the handle is empty.
#include <cstdint>
#include <vector>

#include "platform/anim/easing.h"
#include "platform/runtime/callback.h"
#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/runtime/world.h"

namespace bl {

class tween_system;

// Names one tween; an empty or finished handle is inactive and kill() does nothing.
class tween_handle {
public:
    tween_handle() = default;
    bool active() const;
    void kill() const;
    void ignore_time_scale() const;

private:
    friend class tween_system;
    tween_handle(tween_system* system, std::uint64_t id) : system_(system), id_(id) {}
    tween_system* system_ = nullptr;
    std::uint64_t id_ = 0;
};

tween_handle tween_scale(game_object& o, vec3 to, float duration, ease curve = default_ease,
                         callback on_complete = {});
tween_handle tween_local_position(game_object& o, vec3 to, float duration, ease curve = default_ease,
                                  callback on_complete = {});
tween_handle tween_world_position(game_object& o, vec3 to, float duration, ease curve = default_ease,
                                  callback on_complete = {});
// Local Euler angles in degrees.
tween_handle tween_local_euler(game_object& o, vec3 to, float duration, ease curve = default_ease,
                               callback on_complete = {});
// Shakes the local position by up to `strength` on each axis, swinging back and forth
// `vibrato` times over the duration; with `fade_out` the swings shrink to nothing. Each swing
// takes a direction of its own: the previous one reversed, then turned by up to `randomness`
// degrees (0: straight back and forth along one line; 180: anywhere).
tween_handle shake_position(game_object& o, float duration, vec3 strength, int vibrato = 10, float randomness = 90,
                            bool fade_out = true, callback on_complete = {});

class tween_system final : public world_system {
public:
    enum class property { scale, position, rotation };
    enum class kind { scale, local_move, world_move, local_turn, shake };

    // What the functions above start.
    struct request {
        kind what = kind::scale;
        vec3 to;
        float duration = 0;
        ease curve = default_ease;
        callback on_complete;
        std::vector<vec3> path; // a shake's offsets, ending at zero
        bool unscaled = false;  // advances by the frame's time before the time scale
    };

    tween_handle start(game_object& o, request r);
    bool active(std::uint64_t id) const;
    void kill(std::uint64_t id);
    void ignore_time_scale(std::uint64_t id);
    // Ends every tween of an object that is going away, without touching it.
    void forget(const game_object& o);
    int active_count() const;

    void late_step(float delta) override;

private:
    // Where a shake put the position last time, per axis, so an axis nobody else moved
    // returns exactly to its base.
    struct shake_state {
        vec3 base, offset, written;
    };
    struct tween {
        std::uint64_t id;
        game_object* target;
        request spec;
        vec3 from;
        double elapsed = 0;
        shake_state shake;
        bool alive = true;
    };

    static property property_of(kind k);
    static void apply(tween& t, float fraction);
    static void apply_shake(tween& t, vec3 offset);
    static vec3 shake_offset(const tween& t, float fraction);

    std::vector<tween> tweens_;
    std::uint64_t next_id_ = 1;
};

} // namespace bl
