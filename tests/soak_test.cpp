// A short soak: the bot plays a few hundred levels of the shipped game in one run (fewer under
// the sanitizers, which also watch every level for memory faults and leaks). scripts/soak plays
// 10,000 and reports the resident size along the way.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "program_runner.h"

namespace {

using namespace test_support;

#if defined(__SANITIZE_ADDRESS__)
constexpr int soak_levels = 40;
#else
constexpr int soak_levels = 300;
#endif
// Game seconds the bot takes per level, screens included, with room to spare.
constexpr int seconds_per_level = 30;

TEST(Soak, TheBotPlaysLevelAfterLevelAndEverySaveLands) {
    scratch_dir scratch;
    const run_result r = run_brightlane(
        scratch, "--headless --bot --dump-store --seconds " + std::to_string(soak_levels * seconds_per_level) +
                     " --scenes " + shell_quoted(std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes") +
                     " --data-dir " + shell_quoted(scratch.file("data")));
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
    const nlohmann::json store = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_TRUE(store.is_object()) << r.out;
    const int levels = store.value("Current_Level_Index", 0);
    EXPECT_GE(levels, soak_levels * 3 / 4) << "levels won";
    int saved = 0, lines = 0;
    for (const std::string& line : lines_of(r.err)) {
        ++lines;
        if (line == "Game Data Saved!") ++saved;
    }
    EXPECT_EQ(saved, levels) << "one save per won level, each landed";
    std::printf("%d levels won in %d game seconds, %d log lines\n", levels, soak_levels * seconds_per_level, lines);
}

} // namespace
