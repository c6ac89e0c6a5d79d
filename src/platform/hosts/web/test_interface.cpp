#include "platform/hosts/web/test_interface.h"

#include <emscripten.h>

#include "frame/GDG.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/Player_Control.h"
#include "level/Game_Control.h"
#include "shop/Achievement_Show_Screen.h"
#include "ui/Game_Screen.h"
#include "ui/Home_Screen.h"
#include "ui/Level_Completed_Screen.h"
#include "ui/Level_Failed_Screen.h"
#include "ui/UI_Control.h"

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

namespace {

bool shown(const component* screen) { return screen && screen->object().active_in_hierarchy(); }

std::optional<vec3> player_position() {
    const ::Player_Control* player = GDG::Player_Control;
    if (!player) return std::nullopt;
    const component* mover = player->Container ? static_cast<const component*>(player->Container) : player;
    return mover->object().world_position();
}

} // namespace

std::string_view test_interface::section() {
    const ::UI_Control* ui = GDG::UI_Control;
    if (!ui) return "Loader";
    if (shown(ui->Level_Completed_Screen)) return "Level_Complete";
    if (shown(ui->Achievement_Show_Screen)) return "Achievement_Unlock";
    if (shown(ui->Level_Failed_Screen)) return "Level_Failed";
    if (shown(ui->Home_Screen)) {
        home_seen_ = true;
        return "Home";
    }
    if (shown(ui->Game_Screen)) return "Game";
    return home_seen_ ? "Game" : "Loader";
}

test_state test_interface::read() {
    test_state state;
    state.section = section();
    if (const ::Game_Control* game = GDG::Game_Control) {
        state.level = game->Current_Level_Index;
        state.coins = game->Coins;
        state.playing = game->Playing;
    }
    state.player = player_position();
    return state;
}

void test_interface::publish(const test_state& state) {
    const vec3 player = state.player.value_or(vec3{});
    bl_publish_state(state.section.data(), static_cast<int>(state.section.size()), state.level, state.coins,
                     state.player.has_value(), player.x, player.y, player.z, state.playing);
}

} // namespace bl
