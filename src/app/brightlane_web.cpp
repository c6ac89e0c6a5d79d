// brightlane in the browser: the web host with the game and the state the browser tests read;
// or, when the level editor's solver worker starts it for a level, the level solver on that
// level, its verdict posted back to the editor.
#include <emscripten.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/game_test_state.h"
#include "app/game_types.h"
#include "app/level_solver.h"
#include "platform/hosts/web/play_test.h"
#include "platform/hosts/web/web_host.h"

// clang-format off
EM_JS(void, bl_post_solution, (const char* json), {
    postMessage({'solution': JSON.parse(UTF8ToString(json))});
});
// clang-format on

namespace {

// The solver's figures for the editor; a margin never approached is null.
int solve_for_editor(const bl::play_test_scene& level) {
    std::ifstream in("/scenes/main.json", std::ios::binary);
    std::ostringstream main_text;
    main_text << in.rdbuf();
    const bl::level_solution s = bl::solve_level(main_text.str(), level.level, level.text);
    const nlohmann::json verdict = {{"level", s.level},   {"winnable", s.winnable},     {"why", s.why},
                                    {"seconds", s.seconds}, {"dollars", s.dollars},       {"margin", s.margin},
                                    {"difficulty", s.difficulty}, {"runs", s.runs}};
    bl_post_solution(verdict.dump().c_str());
    return s.winnable ? 0 : 1;
}

} // namespace

int main() {
    if (const auto level = bl::read_play_test(); level && level->solve) return solve_for_editor(*level);
    // Read by the host after every frame, for as long as the page lives.
    static game_test_state probe;
    return bl::run_web(brightlane_game(), probe);
}
