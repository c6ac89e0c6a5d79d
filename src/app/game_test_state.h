#pragma once
// The game's state as the browser tests read it (platform/hosts/web/test_interface.h), from
// the game's registry of controls.
#include <string_view>

#include "platform/hosts/web/test_interface.h"

class game_test_state final : public bl::test_state_source {
public:
    bl::test_state read() override;

private:
    std::string_view section();
    // The cover alone shows at start-up (the loader) and, once home has shown, while the game
    // section swaps the level behind it.
    bool home_seen_ = false;
};
