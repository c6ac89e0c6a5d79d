// The animation layer: tweens and their easing, animation controllers, particle effects,
// the feedback player and their scene-file registration.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/anim/feedback_player.h"
#include "platform/anim/particle_effect.h"
#include "platform/anim/tween.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/services/debug_log.h"
#include "platform/services/haptics.h"

namespace {

using bl::game_object;
using bl::vec3;

// Durations below are chosen as whole numbers of these frames: 0.2 s is 12 frames, 0.35 s is 21
// and 0.5 s is 30.
constexpr float frame_step = 1.0f / 60;

// A world with the animation systems, in the order a host adds them, and an empty main scene.
struct anim_world {
    // Worlds built with the same seed make the same random draws. Without systems, the world
    // serves the checks of what is logged when a tween or animator has nothing to drive it.
    explicit anim_world(std::uint64_t seed = 1, bool with_systems = true) : w(bl::world_config{0.02f, 8, seed}) {
        if (with_systems) {
            w.add_system<bl::tween_system>();
            w.add_system<bl::animator_system>();
            w.add_system<bl::particle_system>();
        }
        main = &w.load_main_scene(std::make_unique<bl::scene>("main"));
    }
    // The object is already in the world when this returns, so a component added to it afterwards
    // comes alive before its fields are filled in. Where the fields must be set first, the object
    // is built apart and added complete.
    game_object& add(const std::string& name, game_object* parent = nullptr) {
        auto o = std::make_unique<game_object>(name);
        return *(parent ? parent->add_child(std::move(o)) : main->add_root(std::move(o)));
    }
    void run(int frames, float step = frame_step) {
        for (int i = 0; i < frames; ++i) w.frame(step);
    }
    // Dereferences the lookup, so it needs a world built with the systems.
    bl::tween_system& tweens() { return *w.find_system<bl::tween_system>(); }

    bl::world w;
    bl::scene* main = nullptr;
};

// Counts completion callbacks.
class counter : public bl::component {
public:
    // Giving each tween its own counter shows which one completed, and a count above 1 would show
    // a callback that ran twice.
    int hits = 0;
    void hit() { ++hits; }
    bl::callback on_hit() { return bl::callback::bind<&counter::hit>(this); }
};

// Moves its object along z every frame, as the camera rig's follow step does.
class z_mover : public bl::component {
protected:
    // The step is per frame, not per second: 12 frames move the object by 6. It reads the current
    // position back, so an offset that a shake failed to take out again would stay in the sum.
    void update() override {
        vec3 p = object().local_position();
        p.z += 0.5f;
        object().set_local_position(p);
    }
};

// ---------------------------------------------------------------- easing

TEST(TweenEasing, EveryCurveStartsAtZeroAndEndsAtOne) {
    using bl::ease;
    for (ease e : {ease::linear, ease::in_quad, ease::out_quad, ease::in_out_quad, ease::in_cubic, ease::out_cubic,
                   ease::in_out_cubic, ease::in_sine, ease::out_sine, ease::in_out_sine, ease::out_back}) {
        // The start may be off by rounding, but the end must be exactly 1, or a finished tween
        // could stop just short of its target.
        EXPECT_NEAR(bl::eased(e, 0), 0, 1e-6) << static_cast<int>(e);
        EXPECT_EQ(bl::eased(e, 1), 1) << static_cast<int>(e);
        EXPECT_EQ(bl::eased(e, 2), 1) << "clamped " << static_cast<int>(e);
    }
    EXPECT_FLOAT_EQ(bl::eased(ease::out_cubic, 0.5f), 0.875f); // 1 - 0.5^3
    // The first half of the curve is 2t^2, and 2 * 0.0625 is 0.125.
    EXPECT_FLOAT_EQ(bl::eased(ease::in_out_quad, 0.25f), 0.125f);
    EXPECT_GT(bl::eased(ease::out_back, 0.8f), 1.0f); // overshoots before settling
}

// ---------------------------------------------------------------- tweens

TEST(Tween, PopupScaleWithCubicEaseOutHitsEachFrameAndLandsExactlyAtTheEnd) {
    // Follows the curve frame by frame against the formula worked out in double, then checks that
    // the last frame gives the target itself and not a value close to it.
    anim_world a;
    game_object& window = a.add("Window");
    auto* done = window.add_component<counter>();
    window.set_local_scale({0.6f, 0.6f, 0.6f});
    const bl::tween_handle h = bl::tween_scale(window, {1, 1, 1}, 0.35f, bl::ease::out_cubic, done->on_hit());
    EXPECT_TRUE(h.active());

    double elapsed = 0;
    for (int frame = 1; frame <= 20; ++frame) { // 20 frames are 0.333 s
        a.run(1);
        elapsed += frame_step;
        const double t = elapsed / 0.35;
        // out_cubic from 0.6 to 1. At frame 1, t is 0.0476, so the scale is 0.6 + 0.4 * (1 -
        // 0.8638) = 0.6545.
        const double expected = 0.6 + 0.4 * (1 - std::pow(1 - t, 3));
        EXPECT_NEAR(window.local_scale().x, expected, 1e-5) << "frame " << frame;
        EXPECT_EQ(window.local_scale().x, window.local_scale().z);
    }
    EXPECT_EQ(done->hits, 0);
    // The 21st frame reaches the duration: the scale is compared exactly, and the callback runs in
    // this same frame.
    a.run(1); // 0.35 s
    EXPECT_EQ(window.local_scale(), (vec3{1, 1, 1}));
    EXPECT_EQ(done->hits, 1);
    EXPECT_FALSE(h.active());
    // Frames after the end must not call the callback again.
    a.run(5);
    EXPECT_EQ(done->hits, 1);
}

// Tweens advance by game time. At half speed, 21 frames cover half of the 0.35 s, so x is 5 of 10;
// at scale 0 it holds there, and another 21 frames at half speed finish the way.
TEST(Tween, FollowsTheTimeScale) {
    anim_world a;
    game_object& box = a.add("Box");
    bl::tween_local_position(box, {10, 0, 0}, 0.35f, bl::ease::linear);
    a.w.set_time_scale(0.5f);
    a.run(21); // 0.35 s of frames, 0.175 s of game time
    EXPECT_NEAR(box.local_position().x, 5, 1e-4);
    a.w.set_time_scale(0);
    a.run(10);
    EXPECT_NEAR(box.local_position().x, 5, 1e-4);
    a.w.set_time_scale(0.5f);
    a.run(21);
    EXPECT_EQ(box.local_position(), (vec3{10, 0, 0}));
}

// A tween without duration still waits for the system's step, so the scale is unchanged right
// after the call and takes the target only once a frame has run.
TEST(Tween, ZeroDurationLandsAtTheNextLateStep) {
    anim_world a;
    game_object& box = a.add("Box");
    bl::tween_scale(box, {2, 2, 2}, 0);
    EXPECT_EQ(box.local_scale(), (vec3{1, 1, 1}));
    a.run(1);
    EXPECT_EQ(box.local_scale(), (vec3{2, 2, 2}));
}

// One object carries one tween per property. The old scale tween is halfway, at 1.5, when the
// second takes its place; the position tween is another property and keeps running.
TEST(Tween, NewTweenOfTheSamePropertyReplacesTheOldOthersRunOn) {
    anim_world a;
    game_object& box = a.add("Box");
    auto* first = box.add_component<counter>();
    auto* second = box.add_component<counter>();
    auto* moved = box.add_component<counter>();
    const auto old = bl::tween_scale(box, {2, 2, 2}, 1, bl::ease::linear, first->on_hit());
    const auto move = bl::tween_local_position(box, {0, 0, 4}, 1, bl::ease::linear, moved->on_hit());
    a.run(30);
    const auto replacement = bl::tween_scale(box, {3, 3, 3}, 0.5f, bl::ease::linear, second->on_hit());
    EXPECT_FALSE(old.active());
    EXPECT_TRUE(move.active());
    // The replacement's 0.5 s and the rest of the 1 s move end on the same frame, so both targets
    // are reached and no tween is left. The replaced tween's callback never runs.
    a.run(30);
    EXPECT_EQ(box.local_scale(), (vec3{3, 3, 3}));
    EXPECT_EQ(box.local_position(), (vec3{0, 0, 4}));
    EXPECT_EQ(first->hits, 0);
    EXPECT_EQ(second->hits, 1);
    EXPECT_EQ(moved->hits, 1);
    EXPECT_FALSE(replacement.active());
    EXPECT_EQ(a.tweens().active_count(), 0);
}

// Killed after 30 of its 60 frames, the tween leaves x at 3 of 6. The 60 frames that follow go
// past its natural end, so a late landing or callback would show.
TEST(Tween, KillLeavesThePropertyWhereItIsWithoutCallback) {
    anim_world a;
    game_object& box = a.add("Box");
    auto* done = box.add_component<counter>();
    const auto h = bl::tween_local_position(box, {6, 0, 0}, 1, bl::ease::linear, done->on_hit());
    a.run(30);
    h.kill();
    const vec3 at = box.local_position();
    a.run(60);
    EXPECT_EQ(box.local_position(), at);
    EXPECT_NEAR(at.x, 3, 1e-4);
    EXPECT_EQ(done->hits, 0);
    bl::tween_handle{}.kill(); // an empty handle is harmless
}

TEST(Tween, DestroyedObjectsTweenEndsWithoutTouchingIt) {
    anim_world a;
    game_object& keeper = a.add("Keeper");
    // The counter sits on another object than the tweened one, so it can still be read after the
    // box has been freed.
    auto* done = keeper.add_component<counter>();
    game_object& box = a.add("Box");
    const auto h = bl::tween_scale(box, {5, 5, 5}, 1, bl::ease::linear, done->on_hit());
    a.run(3);
    a.w.destroy(box);
    a.run(1); // the late step sees it going; the scene step frees it
    EXPECT_FALSE(h.active());
    EXPECT_EQ(a.main->find_root("Box"), nullptr);
    // Runs past the tween's 1 s, when a tween that was still alive would have called back.
    a.run(90);
    EXPECT_EQ(done->hits, 0);
}

// Builds a level scene holding one box.
class box_level_source final : public bl::scene_source {
public:
    // Each call builds a new scene under the requested name, which the world then owns; it never
    // fails, so the error string stays unused.
    std::unique_ptr<bl::scene> build_scene(std::string_view name, std::string&) override {
        auto s = std::make_unique<bl::scene>(std::string(name));
        s->add_root(std::make_unique<game_object>("Box"));
        return s;
    }
};

TEST(Tween, ObjectFreedByASceneUnloadEndsItsTween) {
    // An unload destroys and frees its objects in one scene step, after the late step has
    // run: the tween must learn of it from the object itself.
    anim_world a;
    box_level_source source;
    a.w.set_scene_source(&source);
    a.w.load_scene_additive("level");
    // The additive load takes effect during a frame, so the level is there only after this one.
    a.run(1);
    ASSERT_EQ(a.w.scene_count(), 2);
    bl::scene& level = *a.w.scene_at(1);
    // One second is far longer than the frames up to the unload, so the shake is still running
    // when its box is freed.
    const auto h = bl::shake_position(*level.find_root("Box"), 1, {1, 1, 1});
    a.w.unload_scene(level);
    // The first frame frees the box after its late step; the late step of the second is the first
    // to run with the box gone.
    a.run(2);
    ASSERT_EQ(a.w.scene_count(), 1);
    EXPECT_FALSE(h.active());
    EXPECT_EQ(a.tweens().active_count(), 0);
    a.run(60); // under ASan, any touch of the freed box fails here
}

// The shake lasts 12 frames. The first 11 are held to the strength of each axis, and z, with
// strength 0, must not move at all; the 12th must restore the start exactly.
TEST(Tween, ShakeReturnsExactlyToItsStartAndStaysWithinItsStrength) {
    anim_world a;
    game_object& rig = a.add("Rig");
    rig.set_local_position({1, 2, 3});
    bl::shake_position(rig, 0.2f, {1, 0.5f, 0}, 10);
    // Without this, a shake that never moved the object would pass every bound below.
    bool moved = false;
    for (int i = 0; i < 11; ++i) {
        a.run(1);
        const vec3 off = rig.local_position() - vec3{1, 2, 3};
        moved = moved || off.x != 0;
        EXPECT_LE(std::abs(off.x), 1.0f + 1e-6f);
        EXPECT_LE(std::abs(off.y), 0.5f + 1e-6f);
        EXPECT_EQ(off.z, 0);
    }
    EXPECT_TRUE(moved);
    a.run(1); // 0.2 s
    EXPECT_EQ(rig.local_position(), (vec3{1, 2, 3}));
}

// The shake has to add and remove its own offset instead of writing back a remembered start, which
// would undo the mover's steps. After it ends, x and y are exactly 0 and z has all twelve steps of
// 0.5.
TEST(Tween, ShakeKeepsMovementMadeByOthersMeanwhile) {
    anim_world a;
    game_object& rig = a.add("Rig");
    rig.add_component<z_mover>();
    bl::shake_position(rig, 0.2f, {1, 1, 1}, 10);
    a.run(12);
    EXPECT_EQ(rig.local_position().x, 0);
    EXPECT_EQ(rig.local_position().y, 0);
    EXPECT_NEAR(rig.local_position().z, 12 * 0.5f, 1e-4);
}

// Every call uses a new world, so the seed is the only thing that can make two paths differ.
std::vector<vec3> shake_path(std::uint64_t seed) {
    anim_world a(seed);
    game_object& rig = a.add("Rig");
    bl::shake_position(rig, 0.2f, {1, 1, 1}, 10);
    std::vector<vec3> path;
    for (int i = 0; i < 12; ++i) {
        a.run(1);
        path.push_back(rig.local_position());
    }
    return path;
}

// The ten swings of a shake lasting eleven frames: each frame ends on one of its offsets.
std::vector<vec3> shake_swings(float randomness, std::uint64_t seed = 1) {
    anim_world a(seed);
    game_object& rig = a.add("Rig");
    // The object starts at the origin, so its position is the shake's offset. Without fade-out
    // each swing keeps full strength, which lets the caller compare directions alone.
    bl::shake_position(rig, 11 * frame_step, {1, 1, 1}, 10, randomness, /*fade_out=*/false);
    std::vector<vec3> swings;
    // Stops before the eleventh frame, on which the shake ends and the object is back at its
    // start.
    for (int i = 0; i < 10; ++i) {
        a.run(1);
        swings.push_back(rig.local_position());
    }
    return swings;
}

// Each limit is the cosine of the randomness in degrees: 1 for 0, 0.707 for 45 and 0 for 90, so a
// swing may turn away from the exact reversal of the one before by at most that angle.
TEST(Tween, EachSwingOfAShakeTakesItsOwnDirectionWithinTheRandomness) {
    const struct {
        float randomness;
        float least_reversal; // lowest cosine between a swing and the previous one reversed
    } cases[] = {{0, 0.9999f}, {45, 0.707f}, {90, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.randomness);
        const std::vector<vec3> swings = shake_swings(c.randomness);
        bool off_the_diagonals = false; // some swing whose axes do not all share one sign
        for (size_t i = 0; i < swings.size(); ++i) {
            const vec3 s = swings[i];
            // Strength {1, 1, 1} gives an offset of length 1, not the diagonal's 1.73, so the dot
            // product below is a cosine.
            EXPECT_NEAR(s.length(), 1, 1e-3) << "full strength, no fade";
            off_the_diagonals = off_the_diagonals || !((s.x > 0 && s.y > 0 && s.z > 0) || (s.x < 0 && s.y < 0 && s.z < 0));
            if (i == 0) continue;
            // The previous swing is negated: a perfect reversal gives 1, and a swing at right
            // angles to it gives 0.
            EXPECT_GE(bl::dot(s, -swings[i - 1]), c.least_reversal - 1e-3f) << i;
        }
        // Back and forth along one line at 0; otherwise not along one diagonal.
        EXPECT_TRUE(c.randomness == 0 || off_the_diagonals);
    }
    // The repeatability of one seed would also hold for fixed directions; two seeds giving
    // different swings rules those out.
    EXPECT_NE(shake_swings(90, 1), shake_swings(90, 2)) << "the directions come from the seeded source";
}

TEST(Tween, ShakeIsRepeatableFromTheSeed) {
    EXPECT_EQ(shake_path(7), shake_path(7));
    EXPECT_NE(shake_path(7), shake_path(8));
}

// From 170 to -170 the short way is 20 degrees up through 180, and the long way is 340 degrees
// down through 0. The end must read -170 as given, not the equal angle 190.
TEST(Tween, RotationTakesTheShorterWayAndLandsOnTheGivenAngles) {
    anim_world a;
    game_object& cam = a.add("Cam");
    cam.set_local_euler({0, 170, 0});
    bl::tween_local_euler(cam, {10, -170, 0}, 1, bl::ease::linear);
    a.run(30);
    EXPECT_NEAR(cam.local_euler().y, 180, 1e-3); // through 180, not through 0
    EXPECT_NEAR(cam.local_euler().x, 5, 1e-3);
    a.run(30);
    EXPECT_EQ(cam.local_euler(), (vec3{10, -170, 0}));
}

// The target is converted through the parent's position and scale: world {0, 0, 5} under a parent
// at x = 10 with scale 2 is local {-5, 0, 2.5}.
TEST(Tween, WorldMoveReachesTheWorldTargetUnderAMovedParent) {
    anim_world a;
    game_object& parent = a.add("Parent");
    parent.set_local_position({10, 0, 0});
    parent.set_local_scale({2, 2, 2});
    game_object& child = a.add("Child", &parent);
    bl::tween_world_position(child, {0, 0, 5}, 0.5f);
    a.run(30);
    const vec3 p = child.world_position();
    EXPECT_NEAR(p.x, 0, 1e-5);
    EXPECT_NEAR(p.z, 5, 1e-5);
}

// Each refusal gives back an inactive handle, changes nothing and logs one line with the object's
// path, so callers may use the handle without checking first.
TEST(Tween, RefusedWithOneLineOutsideAWorldOrWithoutTheSystem) {
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    game_object loose("Loose");
    EXPECT_FALSE(bl::tween_scale(loose, {2, 2, 2}, 1).active());
    EXPECT_EQ(loose.local_scale(), (vec3{1, 1, 1}));

    anim_world bare(1, false);
    game_object& box = bare.add("Box");
    EXPECT_FALSE(bl::shake_position(box, 1, {1, 1, 1}).active());

    anim_world a;
    game_object& going = a.add("Going");
    // No frame runs between the destroy and the tween, so the object is still there but already
    // marked as going.
    a.w.destroy(going);
    EXPECT_FALSE(bl::tween_local_position(going, {1, 1, 1}, 1).active());

    EXPECT_EQ(log.lines, (std::vector<std::string>{"Cannot tween /Loose: the object is not in a world",
                                                   "Cannot tween /Box: its world has no tween_system",
                                                   "Cannot tween /Going: the object is being destroyed"}));
}

// ---------------------------------------------------------------- animators

bl::animator& player_animator(anim_world& a, const std::string& name = "Player") {
    // The component is added to an object already in the world, so it is created without states
    // and callers fill them in afterwards.
    game_object& o = a.add(name);
    auto* anim = o.add_component<bl::animator>();
    return *anim;
}

// The object is assembled first and then put into the world with its states set, so the first
// state is current at once, before a frame has run.
TEST(Animator, StartsInItsFirstStateAndPlayRestartsTheStateTime) {
    anim_world a;
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    auto o = std::make_unique<game_object>("Player");
    auto* anim = o->add_component<bl::animator>();
    anim->states = {"Idle", "Walking", "Jump"};
    a.main->add_root(std::move(o));
    EXPECT_EQ(anim->current_state(), "Idle");

    a.run(6);
    EXPECT_NEAR(anim->state_time(), 0.1f, 1e-5);
    anim->play("Jump");
    EXPECT_EQ(anim->current_state(), "Jump");
    EXPECT_EQ(anim->state_time(), 0);
    a.run(3);
    anim->play("Jump"); // the same state again starts over
    EXPECT_EQ(anim->state_time(), 0);
    // State time is game time: three frames at double speed count as 0.1 s.
    a.w.set_time_scale(2);
    a.run(3);
    EXPECT_NEAR(anim->state_time(), 0.1f, 1e-5);
    EXPECT_TRUE(log.lines.empty());
}

// The time resumes from where it stopped: 6 frames, a pause of 6, then 3 more give 0.15 s and not
// 0.25 s.
TEST(Animator, TimeInAStateStandsStillWhileItsObjectIsInactive) {
    anim_world a;
    bl::animator& anim = player_animator(a);
    anim.states = {"Idle", "Walking"};
    a.run(6);
    const float before = anim.state_time();
    EXPECT_NEAR(before, 0.1f, 1e-5);
    anim.object().set_active(false);
    a.run(6);
    EXPECT_EQ(anim.state_time(), before);
    anim.object().set_active(true);
    a.run(3);
    EXPECT_NEAR(anim.state_time(), 0.15f, 1e-5);
    // A state played while inactive starts when the object is active again.
    anim.object().set_active(false);
    anim.play("Walking");
    a.run(6);
    EXPECT_EQ(anim.state_time(), 0);
    anim.object().set_active(true);
    a.run(3);
    EXPECT_NEAR(anim.state_time(), 0.05f, 1e-5);
}

TEST(Animator, UnknownNamesAreLoggedOnceAndChangeNothing) {
    anim_world a;
    bl::animator& anim = player_animator(a);
    anim.states = {"Idle", "Walking"};
    anim.bools = {"_isWarning"};
    anim.play("Walking");
    a.run(3);
    const float time = anim.state_time();

    // The sink is put in place after the valid calls, so the lines compared below come from the
    // unknown names alone.
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    anim.play("Flying");
    anim.set_bool("_isWarn", true);
    EXPECT_FALSE(anim.get_bool("_isWarn"));
    EXPECT_EQ(anim.current_state(), "Walking");
    EXPECT_EQ(anim.state_time(), time);
    EXPECT_FALSE(anim.get_bool("_isWarning"));
    // Every call with an unknown name logs its own line: set_bool() and get_bool() each report
    // "_isWarn", so that line is expected twice.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Animator /Player has no state \"Flying\"",
                                                   "Animator /Player has no bool \"_isWarn\"",
                                                   "Animator /Player has no bool \"_isWarn\""}));
}

// An animator with an empty state list must also get through frames without picking a state.
TEST(Animator, WithoutStatesHasTheEmptyName) {
    anim_world a;
    bl::animator& anim = player_animator(a);
    EXPECT_EQ(anim.current_state(), "");
    a.run(2);
    EXPECT_EQ(anim.current_state(), "");
}

// A two-state animator driven by one bool: true leads from off to on, false leads back. It is
// completed before it joins the world because its transitions are checked against the states and
// bools at that moment.
bl::animator& warning_light(anim_world& a) {
    auto o = std::make_unique<game_object>("Warning");
    auto* anim = o->add_component<bl::animator>();
    anim->states = {"Warning_Off", "Warning_On"};
    anim->bools = {"_isWarning"};
    anim->transitions = {{"Warning_Off", "_isWarning", true, "Warning_On"},
                         {"Warning_On", "_isWarning", false, "Warning_Off"}};
    a.main->add_root(std::move(o));
    return *anim;
}

TEST(Animator, BoolParameterMovesItAlongItsTransitionsAtTheLateStep) {
    anim_world a;
    bl::animator& anim = warning_light(a);
    a.run(2);
    anim.set_bool("_isWarning", true);
    EXPECT_TRUE(anim.get_bool("_isWarning"));
    // The bool's new value can be read at once, but the state changes only when the animator
    // system steps.
    EXPECT_EQ(anim.current_state(), "Warning_Off");
    a.run(1);
    EXPECT_EQ(anim.current_state(), "Warning_On");
    // The frame that makes the switch already counts towards the new state, so its time is one
    // step and not 0.
    EXPECT_NEAR(anim.state_time(), frame_step, 1e-6);
    a.run(5);
    EXPECT_EQ(anim.current_state(), "Warning_On"); // a held condition does not restart it
    EXPECT_NEAR(anim.state_time(), 6 * frame_step, 1e-5);
    anim.set_bool("_isWarning", false);
    a.run(1);
    EXPECT_EQ(anim.current_state(), "Warning_Off");
}

// A bool set while the object is hidden is stored, but no transition is taken until the object is
// active; the first frame after that makes the switch.
TEST(Animator, HiddenAnimatorHoldsItsStateAndTime) {
    anim_world a;
    bl::animator& anim = warning_light(a);
    a.run(3);
    anim.object().set_active(false);
    anim.set_bool("_isWarning", true);
    a.run(10);
    EXPECT_EQ(anim.current_state(), "Warning_Off");
    EXPECT_NEAR(anim.state_time(), 3 * frame_step, 1e-6);
    anim.object().set_active(true);
    a.run(1);
    EXPECT_EQ(anim.current_state(), "Warning_On");
}

TEST(Animator, TransitionNamingUnknownStateOrBoolIsDroppedWithOneLine) {
    anim_world a;
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    auto o = std::make_unique<game_object>("Door");
    auto* anim = o->add_component<bl::animator>();
    anim->states = {"Closed", "Open"};
    anim->bools = {"open"};
    // The first entry leads to an unknown state and the second waits for an unknown bool; only the
    // third is usable.
    anim->transitions = {{"Closed", "open", true, "Opened"}, {"Closed", "opn", true, "Open"}, {"Closed", "open", true, "Open"}};
    a.main->add_root(std::move(o));
    // The lines are there before any frame has run: the check happens when the object enters the
    // world.
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "Animator /Door: transition Closed -> Opened names an unknown state \"Opened\"; it is ignored",
                  "Animator /Door: transition Closed -> Open names an unknown bool \"opn\"; it is ignored"}));
    ASSERT_EQ(anim->transitions.size(), 1u);
    // The transition that was kept must still work after the ones before it were removed.
    anim->set_bool("open", true);
    a.run(1);
    EXPECT_EQ(anim->current_state(), "Open");
}

TEST(Animator, WorldWithoutTheSystemSaysSoAtCreation) {
    anim_world bare(1, false);
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    // No frame runs here, so the line comes from the creation of the component itself.
    player_animator(bare);
    EXPECT_EQ(log.lines, std::vector<std::string>{"/Player: the world has no animator_system, so this will not advance"});
}

// ---------------------------------------------------------------- particle effects

bl::particle_effect& effect_on(game_object& o) {
    // The common base: eight particles that live 30 frames and, with no speed or gravity, stay
    // where they were born. Each test then changes only the values it is about.
    auto* e = o.add_component<bl::particle_effect>();
    e->burst_count = 8;
    e->lifetime = 0.5f;
    e->speed = 0;
    e->gravity = 0;
    return *e;
}

TEST(Particle, PlayBurstsAtTheNextLateStepThenParticlesFlyFallAndDie) {
    anim_world a;
    game_object& o = a.add("Confetti");
    o.set_local_position({1, 2, 3});
    bl::particle_effect& e = effect_on(o);
    e.speed = 4;
    e.spread = 0; // straight up
    e.gravity = 10;
    e.color = {1, 0, 0, 1};
    e.size = 0.2f;
    e.play();
    EXPECT_TRUE(e.is_playing());
    // play() only marks the effect as playing; the burst comes with the next step of the particle
    // system.
    EXPECT_TRUE(e.particles().empty());

    a.run(1);
    ASSERT_EQ(e.particles().size(), 8u);
    for (const bl::particle& p : e.particles()) {
        // Particles do not move or age in the frame they are born in, so they are still at the
        // emitter with their full starting speed.
        EXPECT_EQ(p.position, (vec3{1, 2, 3}));
        EXPECT_NEAR(p.velocity.y, 4, 1e-5);
        EXPECT_NEAR(p.velocity.x, 0, 1e-5);
        EXPECT_EQ(p.color, (bl::color{1, 0, 0, 1}));
        EXPECT_EQ(p.size, 0.2f);
        EXPECT_EQ(p.age, 0);
    }
    a.run(1);
    const bl::particle& p = e.particles().front();
    // Velocity is updated first and the position then uses the new velocity: 4 - 10/60 is 3.833,
    // so y becomes 2 + 3.833/60, about 2.064. Moving before applying gravity would give 2.067.
    EXPECT_NEAR(p.velocity.y, 4 - 10 * frame_step, 1e-5);
    EXPECT_NEAR(p.position.y, 2 + p.velocity.y * frame_step, 1e-5);
    EXPECT_NEAR(p.age, frame_step, 1e-6);

    a.run(30); // past the lifetime and the emission
    EXPECT_TRUE(e.particles().empty());
    a.run(30);
    EXPECT_FALSE(e.is_playing());
}

// Ten a second for one second makes 5 after 30 frames and 10 after 60, and then no more. With a
// lifetime of 5 s none dies meanwhile, so the count is the number emitted.
TEST(Particle, RateEmitsForItsDurationOnly) {
    anim_world a;
    bl::particle_effect& e = effect_on(a.add("Fountain"));
    e.burst_count = 0;
    e.rate = 10;
    e.duration = 1;
    e.lifetime = 5;
    e.play();
    a.run(30);
    EXPECT_EQ(e.particles().size(), 5u);
    a.run(30);
    EXPECT_EQ(e.particles().size(), 10u);
    a.run(60);
    EXPECT_EQ(e.particles().size(), 10u);
    EXPECT_TRUE(e.is_playing()); // until the last one dies
}

// clear() removes the particles but leaves the effect playing; the play() after it must start over
// with a full burst of 8.
TEST(Particle, ClearThenPlayRestartsFromNothing) {
    anim_world a;
    bl::particle_effect& e = effect_on(a.add("Confetti"));
    e.play();
    a.run(1);
    e.clear();
    EXPECT_TRUE(e.particles().empty());
    EXPECT_TRUE(e.is_playing());
    e.play();
    a.run(1);
    EXPECT_EQ(e.particles().size(), 8u);
}

// Colours go by order of birth: particles 0 to 3 are gold, pink, blue and gold again. Choosing
// them must not draw from the world's random source, or adding a palette would change everything
// random that follows.
TEST(Particle, APaletteColoursTheParticlesInTurnAndLeavesTheRandomPathAlone) {
    anim_world a;
    bl::particle_effect& e = effect_on(a.add("Confetti"));
    const bl::color gold{1, 0.8f, 0.2f, 1}, pink{1, 0.3f, 0.6f, 1}, blue{0.3f, 0.7f, 1, 1};
    e.palette = {gold, pink, blue};
    e.play();
    a.run(1);
    ASSERT_EQ(e.particles().size(), 8u);
    for (size_t i = 0; i < e.particles().size(); ++i) EXPECT_EQ(e.particles()[i].color, e.palette[i % 3]) << i;
    // The next draw of this world is compared with that of a second world with the same seed and
    // effect but no palette; an extra draw in either would make them differ.
    EXPECT_FLOAT_EQ(a.w.random().uniform(0, 1), [] {
        anim_world b;
        bl::particle_effect& f = effect_on(b.add("Confetti"));
        f.play();
        b.run(1);
        return b.w.random().uniform(0, 1);
    }()) << "the same draws as without a palette";
}

// After stop() the effect no longer counts as playing although particles are still alive, unlike
// an effect whose duration has run out, which plays on until its last particle dies.
TEST(Particle, StopEndsEmissionAndLetsParticlesFinish) {
    anim_world a;
    bl::particle_effect& e = effect_on(a.add("Fountain"));
    e.rate = 60;
    e.play();
    a.run(1);
    const size_t born = e.particles().size();
    e.stop();
    EXPECT_FALSE(e.is_playing());
    // Five frames are well inside the lifetime, so the count may neither grow by emission nor
    // shrink by deaths.
    a.run(5);
    EXPECT_EQ(e.particles().size(), born);
    a.run(30);
    EXPECT_TRUE(e.particles().empty());
}

// The parent is hidden, not the effect's own object: an attached effect follows the active state
// of its whole chain of ancestors.
TEST(Particle, HidingTheObjectStopsAndClearsAnAttachedEffect) {
    anim_world a;
    game_object& dollar = a.add("Dollar");
    bl::particle_effect& e = effect_on(a.add("Glint", &dollar));
    e.play();
    a.run(1);
    dollar.set_active(false);
    a.run(1);
    EXPECT_FALSE(e.is_playing());
    EXPECT_TRUE(e.particles().empty());
}

// detach() fixes the emitter where it is in the world at the call, {5, 0, 0} + {0, 1, 0}, so
// moving the door to x = 50 afterwards does not carry it along.
TEST(Particle, DetachedEffectKeepsItsWorldPlaceWhileItsParentMovesAndHides) {
    anim_world a;
    game_object& door = a.add("Door");
    door.set_local_position({5, 0, 0});
    game_object& sparks = a.add("Sparks", &door);
    sparks.set_local_position({0, 1, 0});
    bl::particle_effect& e = effect_on(sparks);
    // A steady rate keeps particles coming after the door has moved and hidden, so their positions
    // also show where the later ones are born.
    e.rate = 60;
    e.detach();
    e.play();
    door.set_local_position({50, 0, 0});
    EXPECT_EQ(e.emitter_position(), (vec3{5, 1, 0}));

    a.run(1);
    door.set_active(false); // the door hides itself after opening
    a.run(5);
    EXPECT_TRUE(e.is_playing());
    ASSERT_FALSE(e.particles().empty());
    for (const bl::particle& p : e.particles()) EXPECT_EQ(p.position, (vec3{5, 1, 0}));

    sparks.set_active(false); // its own flag still hides it
    a.run(1);
    EXPECT_FALSE(e.is_playing());
    EXPECT_TRUE(e.particles().empty());
}

// The wide spread gives every particle a random direction, so a different seed shows in the
// result. The particles are returned by value because the effect goes away with its world.
std::vector<bl::particle> particles_after(std::uint64_t seed) {
    anim_world a(seed);
    game_object& o = a.add("Confetti");
    bl::particle_effect& e = effect_on(o);
    e.speed = 3;
    e.spread = 180;
    e.gravity = 9.81f;
    e.rate = 20;
    e.play();
    a.run(20);
    return e.particles();
}

// Compares exactly and in order, since equal seeds must repeat bit for bit; colour and size are
// left out because they are not random here.
bool same_places(const std::vector<bl::particle>& x, const std::vector<bl::particle>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (!(x[i].position == y[i].position && x[i].velocity == y[i].velocity && x[i].age == y[i].age)) return false;
    return true;
}

TEST(Particle, SameSeedGivesTheSameParticles) {
    const auto first = particles_after(3);
    // Two empty lists would count as equal, so there must be particles to compare.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(same_places(first, particles_after(3)));
    EXPECT_FALSE(same_places(first, particles_after(4)));
}

// ---------------------------------------------------------------- feedback player

TEST(AnimFeedback, PlaysItsShakeHapticAndParticlesTogether) {
    anim_world a;
    bl::recording_haptics haptics;
    a.w.services.haptic = &haptics;
    game_object& radar = a.add("Radar");
    game_object& dish = a.add("Dish", &radar);
    dish.set_local_position({0, 2, 0});
    bl::particle_effect& sparks = effect_on(a.add("Sparks", &radar));
    auto* feedback = radar.add_component<bl::feedback_player>();
    feedback->steps.resize(3);
    feedback->steps[0].kind = bl::feedback_kind::shake_position;
    feedback->steps[0].target = &dish;
    feedback->steps[0].strength = {0.2f, 0.2f, 0.2f};
    feedback->steps[1].kind = bl::feedback_kind::haptic;
    feedback->steps[2].kind = bl::feedback_kind::particles;
    feedback->steps[2].effect = &sparks;

    feedback->haptics_on = false; // the vibration switch is off: no buzz, the rest plays
    feedback->play();
    EXPECT_TRUE(haptics.requests.empty());
    EXPECT_TRUE(sparks.is_playing());
    feedback->haptics_on = true;
    feedback->play();
    // One request after two plays: only the second, with haptics on, reached the service.
    EXPECT_EQ(haptics.requests, std::vector<bl::haptic_request>{bl::haptic_request{bl::haptic_pattern::light_impact}});
    // Both plays started a shake of the dish, and the second replaced the first instead of adding
    // to it.
    EXPECT_EQ(a.tweens().active_count(), 1);
    EXPECT_TRUE(sparks.is_playing());
    a.run(2);
    EXPECT_NE(dish.local_position(), (vec3{0, 2, 0}));
    // With the two frames before, this makes the 12 frames of the shake, after which the dish is
    // exactly back in place.
    a.run(10); // 0.2 s
    EXPECT_EQ(dish.local_position(), (vec3{0, 2, 0}));

    a.w.services.haptic = nullptr; // a host without haptics
    // The dish is only marked as going, since no frame follows. Playing now must skip both the
    // shake and the haptic, leaving one request and no tween.
    a.w.destroy(dish);
    feedback->play();
    EXPECT_EQ(haptics.requests.size(), 1u);
    EXPECT_EQ(a.tweens().active_count(), 0);
}

// ---------------------------------------------------------------- scene files

const std::string fixtures = std::string(BRIGHTLANE_FIXTURES) + "/anim";

const bl::type_registry& registry() {
    static bl::type_registry reg;
    // The comma expression registers the types while this static is initialised, so it happens
    // once, on the first call, however many tests ask for the registry.
    static const bool filled = (bl::register_anim_types(reg), true);
    (void)filled;
    return reg;
}

// Reads one good file and checks every kind of field: numbers, a colour, lists, enum names and
// paths, which must come out as pointers to objects and components of the same scene.
TEST(AnimSceneData, ReadsAnimatorsParticleEffectsAndFeedbackSteps) {
    std::string error;
    auto s = bl::load_scene_file(registry(), fixtures + "/radar.json", error);
    ASSERT_NE(s, nullptr) << error;
    game_object* radar = s->find_path("/Radar");
    game_object* dish = s->find_path("/Radar/Dish");
    auto* sparks = s->find_path("/Radar/Sparks")->get_component<bl::particle_effect>();
    auto* warning = s->find_path("/Radar/Warning")->get_component<bl::animator>();
    ASSERT_TRUE(radar && dish && sparks && warning);

    EXPECT_EQ(sparks->burst_count, 12);
    EXPECT_EQ(sparks->rate, 4);
    EXPECT_EQ(sparks->duration, 0.5f);
    EXPECT_EQ(sparks->lifetime, 0.8f);
    EXPECT_EQ(sparks->speed, 3);
    EXPECT_EQ(sparks->spread, 60);
    EXPECT_EQ(sparks->gravity, 2);
    EXPECT_EQ(sparks->color, (bl::color{1, 0.8f, 0.2f, 1}));
    EXPECT_EQ(sparks->size, 0.05f);

    EXPECT_EQ(warning->states, (std::vector<std::string>{"Warning_Off", "Warning_On"}));
    EXPECT_EQ(warning->bools, std::vector<std::string>{"_isWarning"});
    // The sizes are asserted before indexing, so a short list ends the test instead of reading
    // past its end.
    ASSERT_EQ(warning->transitions.size(), 2u);
    EXPECT_TRUE(warning->transitions[0].is); // "is" left out
    EXPECT_FALSE(warning->transitions[1].is);
    EXPECT_EQ(warning->transitions[1].to, "Warning_Off");

    const auto& steps = radar->get_component<bl::feedback_player>()->steps;
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].kind, bl::feedback_kind::shake_position);
    EXPECT_EQ(steps[0].target, dish);
    EXPECT_EQ(steps[0].duration, 0.3f);
    EXPECT_EQ(steps[0].strength, (vec3{0.2f, 0.1f, 0}));
    EXPECT_EQ(steps[0].vibrato, 6);
    EXPECT_EQ(steps[1].pattern, bl::haptic_pattern::medium_impact);
    EXPECT_EQ(steps[2].effect, sparks);

    const bl::component_type* effect_type = registry().find_type("particle_effect");
    // Operations are looked up by name, so renaming one breaks the scene files that call it.
    for (const char* op : {"play", "stop", "clear", "detach"}) EXPECT_NE(effect_type->find_operation(op), nullptr) << op;
    EXPECT_NE(registry().find_type("feedback_player")->find_operation("play"), nullptr);
}

struct bad_file {
    // The fixture's file name without ".json"; it also labels a failure.
    const char* name;
    const char* line; // after "PATH: "
};

// One row for each file in the "bad" folder; a new fixture needs its row here, or the count below
// fails.
const bad_file bad_files[] = {
    {"step_key_of_other_kind", "/Radar: feedback_player.steps[1].pattern: not a key of a shake_position step"},
    {"shake_without_target", "/Radar: feedback_player.steps[0].target: required"},
    {"unknown_step_kind", "/Radar: feedback_player.steps[0].kind: unknown feedback_kind \"sound\" (one of: shake_position, haptic, particles)"},
    {"transition_without_when", "/Light: animator.transitions[0].when: required"},
    {"effect_path_to_nothing", "/Radar: feedback_player.steps[0].effect: path \"/Radar/Sparks\" resolves to nothing"},
};

TEST(AnimSceneData, RefusesFaultyRecordsWithOneLineNamingFileObjectAndField) {
    size_t files = 0;
    // Counts the entries of the folder, so a fixture without a row cannot go unnoticed.
    for (const auto& entry : std::filesystem::directory_iterator(fixtures + "/bad")) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, std::size(bad_files));
    for (const bad_file& bad : bad_files) {
        const std::string path = fixtures + "/bad/" + bad.name + ".json";
        std::string error;
        // A faulty record refuses the whole file: no scene comes back, and the error is exactly
        // one line with the path, the object and the field.
        EXPECT_EQ(bl::load_scene_file(registry(), path, error), nullptr) << bad.name;
        EXPECT_EQ(error, path + ": " + bad.line);
    }
}

} // namespace
