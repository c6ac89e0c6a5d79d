// Crash injection: the headless game is killed with SIGKILL at random moments of a run that
// saves after every won level, again and again on the same data folder. After each kill the
// store is checked as the next start finds it: it opens (nothing is moved aside), passes
// SQLite's integrity check, holds all four save keys or none of them, and its level counter
// never goes back.
//
// The suite kills a few dozen times; scripts/crash-test kills as often as asked
// (BRIGHTLANE_CRASH_RUNS, and BRIGHTLANE_CRASH_SEED to repeat a sequence of moments).
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "platform/hosts/native/sqlite_store.h"
#include "platform/services/debug_log.h"
#include "program_runner.h"

namespace {

using namespace test_support;

long setting(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// Starts the bot on the shipped game, saving under `data_dir`, with its output dropped.
pid_t start_game(const std::string& data_dir) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string program = std::string(BRIGHTLANE_BINARY_DIR) + "/brightlane";
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        execl(program.c_str(), program.c_str(), "--headless", "--bot", "--seconds", "1000000", "--data-dir",
              data_dir.c_str(), "--scenes", (std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes").c_str(), nullptr);
        _exit(127);
    }
    return pid;
}

std::string integrity(const std::string& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
        result.clear();
        while (sqlite3_step(statement) == SQLITE_ROW)
            result += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

TEST(CrashInjection, KilledWhileSavingTheStoreIsWholeAndNeverGoesBack) {
    const long runs = setting("BRIGHTLANE_CRASH_RUNS", 30);
    const auto seed = static_cast<unsigned>(setting("BRIGHTLANE_CRASH_SEED", 13));
    std::mt19937 random(seed);
    // A level takes the bot about 40 ms in the release build (several times that under the
    // sanitizers): kills land before the first save, between saves and, now and then, inside
    // one.
#if defined(__SANITIZE_ADDRESS__)
    std::uniform_int_distribution<int> moment_ms(0, 2000);
#else
    std::uniform_int_distribution<int> moment_ms(0, 400);
#endif
    scratch_dir scratch;
    const std::string data_dir = scratch.file("data"), store_file = scratch.file("data/brightlane.db");
    const std::string save_keys[] = {"Coins", "Current_Level_Index", "Shop_Data", "Save_Data_Version"};
    int level = 0, saves_seen = 0;
    for (long run = 0; run < runs; ++run) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", run " + std::to_string(run));
        const pid_t pid = start_game(data_dir);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself";

        {
            bl::capture_log_sink sink;
            bl::scoped_log_sink scope(sink);
            std::string error;
            auto store = bl::sqlite_store::open(store_file, error);
            ASSERT_TRUE(store) << error;
            EXPECT_TRUE(sink.lines.empty()) << sink.lines.front();
            int present = 0;
            for (const std::string& key : save_keys) present += store->has_key(key) ? 1 : 0;
            ASSERT_TRUE(present == 0 || present == 4) << present << " of the four save keys";
            if (present == 4) {
                const int counter = store->get_int("Current_Level_Index");
                EXPECT_GE(counter, level) << "the saved level counter went back";
                if (counter > level) ++saves_seen;
                level = counter;
                EXPECT_EQ(store->get_int("Save_Data_Version"), 1);
            }
        }
        ASSERT_EQ(integrity(store_file), "ok");
    }
    // The kills must have let saves through, or they tested nothing.
    if (runs >= 10) {
        EXPECT_GT(saves_seen, 0);
    }
    std::printf("%ld kills, seed %u: the saved level counter reached %d over %d saves that landed\n", runs, seed,
                level, saves_seen);
}

} // namespace
