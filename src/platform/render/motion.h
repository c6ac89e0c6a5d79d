#pragma once
// The animation states drawn as procedural motions. An animation controller only knows the
// name of its state and how long it has been in it; this turns the two into a pose: how the
// whole figure moves (in the local space of the controller's object) and how each part
// turns about its pivot (see look.h). UI elements under a controller use the figure's
// scale and opacity (the unlock item popping, the wanted warning blinking).
//
//   state                         motion
//   Idle, Police_Idle             a slow breathing bob
//   Walking                       a bob with legs and arms swinging
//   Running, Police_Running       faster and wider, leaning forward
//   Jump                          an arc up and down, legs tucked, arms up
//   Defeat                        slumping forward, head shaking
//   Knee                          down on one knee, hands up
//   Police_Victory                hopping with both arms raised
//   Door_Cabin_Open               the panels swing open away from the player, then the
//                                 cabin shrinks into the road
//   Car_Anim                      driving off along +z, wheels turning
//   Item_Animation                popping up from nothing with an overshoot, then pulsing
//   Warning_On                    blinking and pulsing
// Any other state holds the figure still.
#include <array>
#include <string_view>

#include "platform/render_data/look.h"
#include "platform/runtime/math.h"

namespace bl {

struct pose {
    vec3 offset{};            // where the figure moves to, its controller's local space
    vec3 turn{};              // Euler degrees of the whole figure about its controller's origin
    float grow = 1;           // uniform scale of the whole figure about that origin
    float alpha = 1;          // opacity factor, for UI elements
    std::array<vec3, 9> part_turn{}; // Euler degrees of each look_part but the feet about its pivot

    // A foot turns as its leg does.
    vec3 turn_of(look_part p) const {
        if (p == look_part::left_foot) p = look_part::left_leg;
        if (p == look_part::right_foot) p = look_part::right_leg;
        return part_turn[static_cast<size_t>(p)];
    }
};

// The pose of `state` after `seconds` in it.
pose pose_for(std::string_view state, float seconds);

// The figure's move as a transform in its controller's local space.
affine figure_transform(const pose& p);
// The part's turn as a transform in the local space of the look's object: about the top of a
// limb, the bottom of a head, the outer edge of a door panel, the centre of a wheel, and for a
// foot about its figure's hip: the height and depth of `hip` (the top of its legs), beside the
// foot.
affine part_transform(const look& l, vec3 part_turn, vec3 hip);

} // namespace bl
