#pragma once
// The game in the browser: the shared host wiring on a WebGL 1 canvas, touch and mouse as the
// pointer, the saves in localStorage, sound on Web Audio, haptics by vibration and the
// reports on the console. The browser calls the host's frame once per display refresh.
#include "platform/hosts/web/test_interface.h"
#include "platform/run/game_session.h"

namespace bl {

// Starts the game on the page and hands its frames to the browser; `probe` is read after
// every frame for the browser tests. main()'s exit status: 0, or 1 after a note on the page
// when this browser has no WebGL for the game. The scenes load in the next task; if they
// cannot, the page shows a note and no frame runs.
int run_web(const game_program& game, test_state_source& probe);

} // namespace bl
