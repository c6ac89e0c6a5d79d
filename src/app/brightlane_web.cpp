// brightlane in the browser: the web host with the game and the state the browser tests read;
// or, when the level editor's solver worker starts it for a level, the level solver on that
// level, its verdict posted back to the editor.
#include <emscripten.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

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

// The packed main scene, read through C's stdio: a C++ stream would link its locales into the
// web build. Empty when it cannot be read, which the solver reports.
std::string main_scene_text() {
    std::string text;
    if (std::FILE* in = std::fopen("/scenes/main.json", "rb")) {
        char block[4096];
        for (size_t n; (n = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, n);
        std::fclose(in);
    }
    return text;
}

// The solver's figures for the editor; a margin never approached is null.
int solve_for_editor(const bl::play_test_scene& level) {
    const bl::level_solution s = bl::solve_level(main_scene_text(), level.level, level.text);
    const nlohmann::ordered_json verdict = {{"level", s.level},   {"winnable", s.winnable},     {"why", s.why},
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
    return bl::run_web(brightlane_game_without_bot(), probe);
}
