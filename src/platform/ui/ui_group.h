#pragma once
// A fading group: its settings apply to its own object and everything below it.
//  - alpha is multiplied into the drawn opacity of every element of the group;
//  - interactable off makes the group's buttons ignore the pointer (they still catch it);
//  - blocks_raycasts off makes the group's elements invisible to the pointer, so touches
//    go through to whatever lies below.
// Nested groups combine: alphas multiply, and any group switching a flag off wins.
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"

namespace bl {

class ui_group final : public component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocks_raycasts = true;

    // The product of the alphas of every group on `o` and its ancestors.
    static float alpha_at(const game_object& o);
    // False when a group on `o` or an ancestor has interactable off.
    static bool interactable_at(const game_object& o);
    // False when a group on `o` or an ancestor has blocks_raycasts off.
    static bool raycasts_reach(const game_object& o);
};

} // namespace bl
