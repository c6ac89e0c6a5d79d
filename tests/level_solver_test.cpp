// The level solver on small fixture levels: a level it can win, with a winning script that
// the headless program replays to the win; a level walled off by an officer's zone, which it
// reports as not winnable; a level the game refuses, with the refusal's line as the reason.
#include "app/level_solver.h"

#include <gtest/gtest.h>

#include <string>

#include "program_runner.h"
#include "scene_folder.h"

namespace {

using namespace test_support;

const std::string fixtures = BRIGHTLANE_FIXTURES;

bl::level_solution solve_fixture(const std::string& file, const std::string& level) {
    return bl::solve_level(main_scene_playing("Unused"), level, read_text(fixtures + file));
}

TEST(LevelSolver, WinsALevelWithItsDollarsAndTheScriptReplaysToTheWin) {
    const bl::level_solution s = solve_fixture("/flow/Dollar_Level.json", "Dollar_Level");
    ASSERT_TRUE(s.winnable) << s.why;
    EXPECT_EQ(s.level, "Dollar_Level");
    EXPECT_GT(s.dollars, 0);
    EXPECT_GT(s.seconds, 0);
    EXPECT_GT(s.runs, 1);
    EXPECT_GE(s.difficulty, 0);
    EXPECT_LE(s.difficulty, 100);

    scratch_dir scratch;
    const std::string scenes = scenes_playing(scratch, fixtures + "/flow/Dollar_Level.json");
    const std::string script = scratch.write("win.txt", s.script);
    const run_result r = run_brightlane(scratch, "--headless --dt 0.033333335 --events --scenes " + shell_quoted(scenes) +
                                                     " --data-dir " + shell_quoted(scratch.file("data")) +
                                                     " --script " + shell_quoted(script));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"status\":\"Complete\""), std::string::npos) << r.out;
}

TEST(LevelSolver, AZoneAcrossTheWholeRoadMakesTheLevelUnwinnable) {
    const bl::level_solution s = solve_fixture("/solve/Walled_Level.json", "Walled_Level");
    EXPECT_FALSE(s.winnable);
    EXPECT_EQ(s.why.rfind("every steering tried is caught or reaches the finish chased (", 0), 0u) << s.why;
    EXPECT_EQ(s.script, "");
}

TEST(LevelSolver, ALevelTheGameRefusesIsNotWinnableWithTheRefusalsLine) {
    const bl::level_solution broken = bl::solve_level(main_scene_playing("Unused"), "Broken", "{\"objects\": [");
    EXPECT_FALSE(broken.winnable);
    EXPECT_EQ(broken.why.rfind("Broken.json: ", 0), 0u) << broken.why;

    const bl::level_solution badly_named = bl::solve_level(main_scene_playing("Unused"), "../x", "{}");
    EXPECT_FALSE(badly_named.winnable);
    EXPECT_NE(badly_named.why.find("not a scene name"), std::string::npos) << badly_named.why;
}

} // namespace
