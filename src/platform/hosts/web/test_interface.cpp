/*
 * Mirrors the game's state into one object on window that is created once and then overwritten
 * field by field, so page code holding a reference sees each new publish.
 */
#include "platform/hosts/web/test_interface.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, bl_publish_state, (const char* section, int section_length, int level, int coins, int has_player,
                               double x, double y, double z, int playing), {
    var state = window['brightlane'] || (window['brightlane'] = {});
    state['section'] = UTF8ToString(section, section_length);
    state['level'] = level;
    state['coins'] = coins;
    state['player'] = has_player ? {'x': x, 'y': y, 'z': z} : null;
    state['playing'] = !!playing;
});
// clang-format on

namespace bl {

void publish_test_state(const test_state& state) {
    // With no player these zeros go unused: has_player is false and the page gets null.
    const vec3 player = state.player.value_or(vec3{});
    bl_publish_state(state.section.data(), static_cast<int>(state.section.size()), state.level, state.coins,
                     state.player.has_value(), player.x, player.y, player.z, state.playing);
}

} // namespace bl
