/*
 * Assembles the game description that hosts run: a function that registers the scene types, the
 * two scene checks and, in one of the two variants, a function that adds the bot. The variant with
 * the bot is a copy of the one without, so a change to the shared fields reaches both.
 */
#include "app/game_types.h"

#include "audio/audio_types.h"
#include "bot/bot_player.h"
#include "effects/effects_types.h"
#include "flow/flow_types.h"
#include "frame/frame_types.h"
#include "gameplay/gameplay_types.h"
#include "input/input_types.h"
#include "level/level_contract.h"
#include "level/level_types.h"
#include "platform/anim/anim_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render_data/render_data_types.h"
#include "platform/services/services_types.h"
#include "platform/ui/ui_types.h"
#include "services/services_types.h"
#include "shop/shop_types.h"
#include "ui/ui_game_types.h"

void register_game_types(bl::type_registry& registry) {
    // Each folder registers its own types; a new folder adds its call here, so the game and
    // brightlane-check both see every type the scene files use. The runtime's go first: the
    // game's types build on them.
    bl::register_ui_types(registry);
    bl::register_physics_types(registry);
    bl::register_anim_types(registry);
    bl::register_render_data_types(registry);
    bl::register_service_component_types(registry);
    register_input_types(registry);
    register_audio_types(registry);
    register_services_types(registry);
    register_frame_types(registry);
    register_effects_types(registry);
    register_level_types(registry);
    register_flow_types(registry);
    register_gameplay_types(registry);
    register_ui_game_types(registry);
    register_shop_types(registry);
}

namespace {

// Referred to only by brightlane_game(), which keeps the other variant free of the bot.
void add_bot(bl::world& w) { w.add_system<bl::bot_player>(w); }

} // namespace

const bl::game_program& brightlane_game_without_bot() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The initializer leaves add_bot at its default, and its fields must stay in the order
    // game_program declares them.
    static const bl::game_program game{.register_types = &register_game_types,
                                       .check_main_scene = &Check_Main_Scene,
                                       .check_level_scene = &Check_Level_Scene};
    return game;
}

const bl::game_program& brightlane_game() {
    // The lambda runs once, on the first call, and lets the copy be changed before it becomes
    // const. Setting add_bot on the copy leaves the shared bot-free object as it was.
    static const bl::game_program game = [] {
        bl::game_program g = brightlane_game_without_bot();
        g.add_bot = &add_bot;
        return g;
    }();
    return game;
}
