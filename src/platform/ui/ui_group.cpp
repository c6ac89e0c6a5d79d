/*
 * Each query walks from the object up to its root and folds the groups it meets into one value,
 * caching nothing. Without any group, alpha is 1 and both flags are true.
 */
#include "platform/ui/ui_group.h"

namespace bl {

namespace {

// Calls f with every group on `o` and its ancestors, nearest first.
template <class F> void for_each_group(const game_object& o, F f) {
    for (const game_object* at = &o; at; at = at->parent())
        for (const component& c : at->components())
            if (const auto* g = component_cast<const ui_group>(c)) f(*g);
}

} // namespace

float ui_group::alpha_at(const game_object& o) {
    float a = 1;
    // Order does not matter: groups at 0.5 and 0.8 give 0.4 either way.
    for_each_group(o, [&](const ui_group& g) { a *= g.alpha; });
    return a;
}

bool ui_group::interactable_at(const game_object& o) {
    bool on = true;
    for_each_group(o, [&](const ui_group& g) { on = on && g.interactable; });
    return on;
}

bool ui_group::raycasts_reach(const game_object& o) {
    bool on = true;
    for_each_group(o, [&](const ui_group& g) { on = on && g.blocks_raycasts; });
    return on;
}

} // namespace bl
