#pragma once
// What the browser tests read of the running game, published as window.brightlane after every
// frame:
//
//   { section: "Home", level: 0, coins: 120, player: {x, y, z} or null, playing: false }
//
// section is the flow's current section, told by the screen that shows: "Loader", "Home",
// "Game", "Level_Complete", "Achievement_Unlock" or "Level_Failed" (the revive section plays
// on the game screen and reads as "Game"). level is the level counter, coins the coin
// balance, player the world position of the level's player, playing whether a level is in
// play. Nothing else of the game is reachable from the page.
#include <optional>
#include <string_view>

#include "platform/runtime/math.h"

namespace bl {

struct test_state {
    std::string_view section;
    int level = 0;
    int coins = 0;
    std::optional<vec3> player;
    bool playing = false;
};

class test_interface {
public:
    // Reads the state from the game's registry.
    test_state read();
    // Writes it to window.brightlane.
    static void publish(const test_state& state);

private:
    std::string_view section();
    // The cover alone shows at start-up (the loader) and, once home has shown, while the game
    // section swaps the level behind it.
    bool home_seen_ = false;
};

} // namespace bl
