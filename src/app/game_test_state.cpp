/*
 * Builds one snapshot of the running game per read() from the GDG registry: section() picks the
 * name of the current screen, then level, coins, play state and player position are added where
 * their controls exist.
 */
#include "app/game_test_state.h"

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

namespace {

// A null screen counts as not shown, and an inactive parent hides a screen too.
bool shown(const bl::component* screen) { return screen && screen->object().active_in_hierarchy(); }

std::optional<bl::vec3> player_position() {
    const Player_Control* player = GDG::Player_Control;
    if (!player) return std::nullopt;
    // The container's position wins when there is one; the cast gives both branches one pointer
    // type.
    const bl::component* mover = player->Container ? static_cast<const bl::component*>(player->Container) : player;
    return mover->object().world_position();
}

} // namespace

std::string_view game_test_state::section() {
    const UI_Control* ui = GDG::UI_Control;
    if (!ui) return "Loader";
    // The first match wins, so a result screen over an active Game_Screen reports the result.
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

bl::test_state game_test_state::read() {
    bl::test_state state;
    state.section = section();
    // Without a Game_Control these fields keep their defaults.
    if (const Game_Control* game = GDG::Game_Control) {
        state.level = game->Current_Level_Index;
        state.coins = game->Coins;
        state.playing = game->Playing;
    }
    state.player = player_position();
    return state;
}
