/*
 * Turns a state's name and the seconds spent in it into a pose, through a table of motion
 * functions. Each function computes its pose from the time alone and keeps nothing between calls,
 * so frames may be skipped or repeated freely. The pose then becomes matrices in two steps:
 * figure_transform moves the whole figure, and part_transform turns one part about a pivot found
 * from its box.
 */
#include "platform/render/motion.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

namespace bl {

namespace {

constexpr float two_pi = 6.2831853f;

// Fast at first, slowing to a stop; the clamp holds the end value for any later time.
float ease_out(float u) {
    u = std::clamp(u, 0.0f, 1.0f);
    return 1 - (1 - u) * (1 - u);
}

// Rises from 0 past 1 and settles on 1, over u in 0..1.
float back_out(float u) {
    // Shifted to -1..0: the start gives 1 + (-3.2 + 2.2) = 0, the end 1, with a peak of about 1.15
    // near u = 0.54.
    u = std::clamp(u, 0.0f, 1.0f) - 1;
    constexpr float overshoot = 2.2f;
    return 1 + u * u * ((overshoot + 1) * u + overshoot);
}

// The enum's value is the index. No motion sets a foot, as turn_of gives it its leg's turn.
void set(pose& p, look_part part, vec3 degrees) { p.part_turn[static_cast<size_t>(part)] = degrees; }

// Legs and arms swinging in opposition, as in a stride.
void stride(pose& p, float phase, float leg_degrees, float arm_degrees) {
    const float s = std::sin(phase);
    set(p, look_part::left_leg, {leg_degrees * s, 0, 0});
    set(p, look_part::right_leg, {-leg_degrees * s, 0, 0});
    set(p, look_part::left_arm, {-arm_degrees * s, 0, 0});
    set(p, look_part::right_arm, {arm_degrees * s, 0, 0});
}

// Both arms raised over the head, about the shoulders.
void arms_up(pose& p, float amount, float wave_degrees) {
    set(p, look_part::left_arm, {0, 0, -160 * amount + wave_degrees});
    set(p, look_part::right_arm, {0, 0, 160 * amount - wave_degrees});
}

pose idle(float t) {
    pose p;
    p.offset.y = 0.02f * std::sin(two_pi * 0.5f * t);
    return p;
}

pose walking(float t) {
    pose p;
    const float phase = two_pi * 1.8f * t;
    // The absolute value makes two bobs per stride, one for each step.
    p.offset.y = 0.05f * std::abs(std::sin(phase));
    stride(p, phase, 25, 20);
    return p;
}

pose running(float t) {
    pose p;
    const float phase = two_pi * 2.6f * t;
    p.offset.y = 0.1f * std::abs(std::sin(phase));
    p.turn.x = 10;
    stride(p, phase, 45, 50);
    return p;
}

pose jump(float t) {
    pose p;
    constexpr float airtime = 0.75f, height = 1.3f;
    const float u = std::clamp(t / airtime, 0.0f, 1.0f);
    const float tuck = std::sin(std::numbers::pi_v<float> * u);
    // A parabola that is 0 at both ends and 1.3 at u = 0.5. The clamp on u keeps the figure landed
    // after 0.75 seconds if the state lasts longer.
    p.offset.y = 4 * height * u * (1 - u);
    set(p, look_part::left_leg, {-35 * tuck, 0, 0});
    set(p, look_part::right_leg, {-35 * tuck, 0, 0});
    arms_up(p, tuck, 0);
    return p;
}

pose defeat(float t) {
    pose p;
    // The slump is complete after 0.4 seconds and holds, while the head's sine runs on unclamped
    // time and keeps shaking.
    const float e = ease_out(t / 0.4f);
    p.turn.x = 20 * e;
    p.offset.y = -0.1f * e;
    set(p, look_part::head, {15 * e, 20 * e * std::sin(two_pi * 1.5f * t), 0});
    set(p, look_part::left_arm, {10 * e, 0, 0});
    set(p, look_part::right_arm, {10 * e, 0, 0});
    return p;
}

pose knee(float t) {
    pose p;
    const float e = ease_out(t / 0.35f);
    p.offset.y = -0.35f * e;
    set(p, look_part::left_leg, {-85 * e, 0, 0});
    set(p, look_part::right_leg, {70 * e, 0, 0});
    arms_up(p, e, 0);
    return p;
}

pose victory(float t) {
    pose p;
    p.offset.y = 0.35f * std::abs(std::sin(two_pi * 1.2f * t));
    arms_up(p, 1, 15 * std::sin(two_pi * 3 * t));
    return p;
}

// The panels swing open as she steps in, then the whole cabin shrinks into the road, so
// that no part of it stands between the camera and her as she walks on.
pose door_open(float t) {
    pose p;
    const float e = ease_out(t / 0.3f);
    set(p, look_part::left_panel, {0, -100 * e, 0});
    set(p, look_part::right_panel, {0, 100 * e, 0});
    constexpr float smallest = 0.02f; // a figure of no size has no normals to light it by
    // Full size until 0.15 seconds, since ease_out clamps negative input to 0; a quarter at 0.325,
    // and the floor by 0.5.
    p.grow = std::max(smallest, 1 - ease_out((t - 0.15f) / 0.35f));
    return p;
}

pose car_leaving(float t) {
    pose p;
    constexpr float acceleration = 14, wheel_radius = 0.35f;
    // Constant acceleration from rest. The wheels roll without slipping: after one second the car
    // is 7 units on and they have turned 7 / 0.35 = 20 radians.
    const float distance = 0.5f * acceleration * t * t;
    p.offset.z = distance;
    p.offset.y = 0.03f * std::abs(std::sin(two_pi * 4 * t));
    set(p, look_part::wheel, {0, distance / wheel_radius * rad_to_deg, 0});
    return p;
}

pose item_pop(float t) {
    pose p;
    constexpr float pop_time = 0.5f;
    // Both branches give 1 at pop_time, so the pulse takes over without a jump.
    p.grow = t < pop_time ? back_out(t / pop_time) : 1 + 0.04f * std::sin(two_pi * (t - pop_time));
    p.turn.z = 8 * std::sin(two_pi * 2 * t) * std::max(0.0f, 1 - t);
    return p;
}

pose warning(float t) {
    pose p;
    const float beat = std::abs(std::sin(two_pi * 1.25f * t));
    // Never below 0.4, so the warning dims but does not vanish.
    p.alpha = 0.4f + 0.6f * beat;
    p.grow = 1 + 0.06f * beat;
    return p;
}

using motion = pose (*)(float);

const std::unordered_map<std::string_view, motion>& motions() {
    // Built on the first call and then shared; the keys view string literals, which outlive the
    // table.
    static const std::unordered_map<std::string_view, motion> table{
        {"Idle", idle},
        {"Police_Idle", idle},
        {"Walking", walking},
        {"Running", running},
        {"Police_Running", running},
        {"Jump", jump},
        {"Defeat", defeat},
        {"Knee", knee},
        {"Police_Victory", victory},
        {"Door_Cabin_Open", door_open},
        {"Car_Anim", car_leaving},
        {"Item_Animation", item_pop},
        {"Warning_On", warning},
    };
    return table;
}

affine about(vec3 pivot, vec3 degrees) {
    // Read from the right: the pivot moves to the origin, the turn happens there, and the pivot
    // moves back.
    return affine{mat3{}, pivot} * compose_local({}, degrees, {1, 1, 1}) * affine{mat3{}, -pivot};
}

} // namespace

pose pose_for(std::string_view state, float seconds) {
    const auto& table = motions();
    const auto it = table.find(state);
    return it == table.end() ? pose{} : it->second(seconds);
}

affine figure_transform(const pose& p) { return compose_local(p.offset, p.turn, {p.grow, p.grow, p.grow}); }

affine part_transform(const look& l, vec3 part_turn, vec3 hip) {
    const vec3 half = l.size * 0.5f;
    // The centre is already right for a wheel or a whole figure; the other parts shift it to an
    // edge or, for feet, to the hip, so that a foot given its leg's turn swings along with the
    // leg.
    vec3 pivot = l.center;
    switch (l.part) {
    case look_part::left_arm:
    case look_part::right_arm:
    case look_part::left_leg:
    case look_part::right_leg: pivot.y += half.y; break;
    case look_part::head: pivot.y -= half.y; break;
    case look_part::left_panel: pivot.x -= half.x; break;
    case look_part::right_panel: pivot.x += half.x; break;
    case look_part::left_foot:
    case look_part::right_foot: pivot = {l.center.x, hip.y, hip.z}; break;
    case look_part::wheel:
    case look_part::whole: break;
    }
    return about(pivot, part_turn);
}

} // namespace bl
