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
//
// The host publishes; the program, which knows the game, reads the state.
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

// Reads the state from the running game, once per frame.
class test_state_source {
public:
    virtual ~test_state_source() = default;
    virtual test_state read() = 0;
};

// Writes the state to window.brightlane.
void publish_test_state(const test_state& state);

} // namespace bl
