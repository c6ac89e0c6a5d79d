// brightlane in the browser: the web host with the game and the state the browser tests read.
#include "app/game_test_state.h"
#include "app/game_types.h"
#include "platform/hosts/web/web_host.h"

int main() {
    // Read by the host after every frame, for as long as the page lives.
    static game_test_state probe;
    return bl::run_web(brightlane_game(), probe);
}
