#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include <sqlite3.h>

#include "platform/hosts/native/data_dir.h"
#include "platform/hosts/native/sqlite_store.h"
#include "platform/services/debug_log.h"

namespace {

// The disk syncs SQLite asks for, on the thread that asks and on any thread, and a switch that
// makes them fail as a failing disk does. SQLite is a shared library, so its calls reach this
// definition, which passes them on to the C library's.
thread_local int syncs_on_this_thread = 0;
std::atomic<int> syncs_on_any_thread{0};
std::atomic<bool> syncs_fail{false};

} // namespace

extern "C" int fdatasync(int fd) {
    ++syncs_on_this_thread;
    ++syncs_on_any_thread;
    if (syncs_fail) {
        errno = EIO;
        return -1;
    }
    static const auto next = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return next(fd);
}

namespace {

namespace fs = std::filesystem;
using values = std::map<std::string, bl::store_value>;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs `body` in a forked child and returns its exit status. The child ends with _exit and runs
// no destructors, so a store it leaves open is left exactly as a crash would leave it.
int run_in_child(const std::function<int()>& body) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SqliteStore : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("brightlane-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Inside a folder that does not exist yet, so every test also covers creating it.
    std::string path() const { return (dir_ / "saves" / "prefs.db").string(); }

    std::unique_ptr<bl::sqlite_store> open_store() const {
        std::string error;
        auto store = bl::sqlite_store::open(path(), error);
        EXPECT_TRUE(store) << error;
        EXPECT_EQ(error, "");
        return store;
    }

    void save(const values& saved) const {
        auto store = open_store();
        bl::store_group group(*store);
        for (const auto& [key, value] : saved) store->set(key, value);
    }

    fs::path dir_;
};

// A value larger than SQLite's page cache, so the pages of a group reach the files before the
// commit.
constexpr std::size_t larger_than_page_cache = 3 << 20;

const values old_save = {
    {"Coins", 250}, {"Current_Level_Index", 3}, {"Shop_Data", std::string("{\"a\":4}")}, {"Save_Data_Version", 1}};

TEST_F(SqliteStore, KeepsIntsAndStringsAcrossReopening) {
    const values expected = {
        {"Zero", 0},
        {"Min", std::numeric_limits<std::int32_t>::min()},
        {"Max", std::numeric_limits<std::int32_t>::max()},
        {"Empty", std::string()},
        {"Unicode", std::string("Läufer ✓ 走る 🏃")},
        {"Quotes", std::string("it's \"x\"; DROP TABLE prefs; --")},
        {"Digits", std::string("123")},  // text that looks like a number stays text
        {"Nul", std::string("a\0b", 3)},
        {"Kéy 'with' \"quotes\"", 7},
        {"Kind", std::string("now a string")},
    };
    {
        auto store = open_store();
        store->set_int("Kind", 5);
        store->set_int("Removed", 9);
        for (const auto& [key, value] : expected) store->set(key, value);
        store->remove("Removed");
        for (const auto& [key, value] : expected) EXPECT_EQ(store->get(key), value) << key;
    }
    auto store = open_store();
    EXPECT_EQ(store->all(), expected);
    EXPECT_FALSE(store->has_key("Removed"));
    EXPECT_EQ(store->get_int("Digits", -1), -1);
}

TEST_F(SqliteStore, WritesReachTheNextProcessWithoutClosing) {
    save({{"Coins", 1}});
    std::unique_ptr<bl::sqlite_store> child_store;  // opened in the child, never closed
    const int status = run_in_child([&] {
        std::string error;
        child_store = bl::sqlite_store::open(path(), error);
        if (!child_store) return 1;
        {
            bl::store_group group(*child_store);
            for (const auto& [key, value] : old_save) child_store->set(key, value);
        }
        child_store->set_int("Settings_SFX_On", 0);
        return 0;
    });
    ASSERT_EQ(status, 0);
    values expected = old_save;
    expected["Settings_SFX_On"] = 0;
    EXPECT_EQ(open_store()->all(), expected);
}

TEST_F(SqliteStore, CrashInsideGroupKeepsThePreviousSave) {
    save(old_save);
    std::unique_ptr<bl::sqlite_store> child_store;
    const int status = run_in_child([&] {
        std::string error;
        child_store = bl::sqlite_store::open(path(), error);
        if (!child_store) return 1;
        child_store->begin_group();
        child_store->set_string("Shop_Data", std::string(larger_than_page_cache, 'x'));
        child_store->set_int("Coins", 999);
        return 0;  // dies before the other two keys and the commit
    });
    ASSERT_EQ(status, 0);
    auto store = open_store();
    EXPECT_EQ(store->all(), old_save);
    // Closing the store with its group open drops the group too.
    store->begin_group();
    store->set_int("Coins", 5);
    store.reset();
    EXPECT_EQ(open_store()->all(), old_save);
}

// A save waits for no disk: the commit returns without a sync, and the store's syncer syncs
// it after, also once the log has grown long and been copied into the database file.
// Closing copies the log back, so the database file alone holds every save.
TEST_F(SqliteStore, ASaveWaitsForNoDiskAndIsSyncedAfter) {
    auto store = open_store();
    auto save_all = [&](const values& saved) {
        bl::store_group group(*store);
        for (const auto& [key, value] : saved) store->set(key, value);
        return group.commit();
    };
    // The store's first write may start its log, which syncs the log's header.
    ASSERT_TRUE(save_all({{"Coins", 1}}));
    const struct {
        const char* what;
        int writes_before; // one page of the log each
    } cases[] = {{"a save", 0}, {"a save after the log was checkpointed", 1000}};
    for (const auto& c : cases) {
        for (int i = 0; i < c.writes_before; ++i) store->set_int("Filler", i);
        store->wait_until_synced();
        const int here = syncs_on_this_thread, anywhere = syncs_on_any_thread;
        ASSERT_TRUE(save_all(old_save));
        EXPECT_EQ(syncs_on_this_thread - here, 0) << c.what;
        store->wait_until_synced();
        EXPECT_GT(syncs_on_any_thread - anywhere, 0) << c.what;
    }
    store.reset();
    EXPECT_FALSE(fs::exists(path() + "-wal"));
    values expected = old_save;
    expected["Filler"] = 999;
    EXPECT_EQ(open_store()->all(), expected);
}

// A save whose sync fails still stands (it is in the log); the store names the failure in one
// line at its next write, and the next save is synced again.
TEST_F(SqliteStore, ASyncThatFailsIsNamedAtTheNextWrite) {
    auto store = open_store();
    store->set_int("Coins", 1);
    store->wait_until_synced();
    syncs_fail = true;
    store->set_int("Coins", 2);
    store->wait_until_synced();
    syncs_fail = false;
    bl::capture_log_sink sink;
    bl::scoped_log_sink scope(sink);
    store->set_int("Coins", 3);
    store->wait_until_synced();
    store->set_int("Coins", 4);
    EXPECT_EQ(sink.lines, std::vector<std::string>{path() + ": cannot sync a save to the disk (disk I/O error); a "
                                                            "power cut may lose it"});
    EXPECT_EQ(store->get_int("Coins"), 4);
}

// The disk is full (no file may grow) while `body` runs.
void with_full_disk(const std::function<void()>& body) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t free_space = limit.rlim_cur;
    limit.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &limit);
    body();
    limit.rlim_cur = free_space;
    setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(SqliteStore, FailedWritesAreLoggedAndDropTheWholeGroup) {
    save(old_save);
    const int status = run_in_child([&] {
        auto store = open_store();
        if (!store) return 1;
        bl::capture_log_sink sink;
        bl::scoped_log_sink scope(sink);
        // The commit cannot be written.
        bool landed = true;
        with_full_disk([&] {
            bl::store_group group(*store);
            for (const auto& [key, value] : old_save) store->set_int(key, 0);
            landed = group.commit();
        });
        if (landed) return 4;
        // The first write fails; the disk has room again for the rest, which must not land
        // on their own.
        {
            bl::store_group group(*store);
            with_full_disk([&] { store->set_string("Shop_Data", std::string(larger_than_page_cache, 'x')); });
            store->set_int("Coins", 0);
            store->set_int("Current_Level_Index", 0);
            if (group.commit()) return 5;
        }
        const std::vector<std::string> expected = {path() + ": cannot save a group of writes (disk I/O error)",
                                                   path() + ": cannot save \"Shop_Data\" (disk I/O error)"};
        if (sink.lines != expected) {
            for (const auto& line : sink.lines) std::fprintf(stderr, "child logged: %s\n", line.c_str());
            return 2;
        }
        return store->all() == old_save ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(open_store()->all(), old_save);
}

// Runs SQL on a database file with a connection of its own, as another program would.
void run_sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// A file that is not a store the game can use never locks the player out: it is moved aside
// byte for byte, with the files SQLite keeps beside it, under a name that keeps the earlier
// ones, and the game starts on a fresh store.
TEST_F(SqliteStore, FilesThatAreNotStoresAreMovedAsideWholeAndAFreshStoreStarts) {
    std::string random_bytes(8192, '\0');
    std::mt19937 generator(7);
    for (char& byte : random_bytes) byte = static_cast<char>(generator());
    const fs::path fixtures = fs::path(BRIGHTLANE_FIXTURES) / "sqlite_store";
    // Our mark and format, but no `prefs` table.
    const std::string wrong_schema_file = (dir_ / "wrong_schema.db").string();
    fs::create_directories(dir_);
    run_sql(wrong_schema_file, "PRAGMA application_id = 1112301934; PRAGMA user_version = 1; CREATE TABLE t (x);");
    const struct {
        std::string contents;
        std::string reason;
        std::string wal; // a write-ahead log beside it, when not empty
    } cases[] = {
        {random_bytes, "not a Bright Lane store (file is not a database)", "left by another program"},
        {read_bytes(fixtures / "foreign_table.db"), "not a Bright Lane store (a database with other tables)", ""},
        // Has a `prefs` table, but another program's mark.
        {read_bytes(fixtures / "other_program.db"), "not a Bright Lane store (a database of another program)", ""},
        {read_bytes(fixtures / "newer_format.db"), "store format 2 is not the one this game reads (1)", ""},
        {read_bytes(wrong_schema_file), "a damaged store (no such table: prefs)", ""},
    };
    int number = 0;
    for (const auto& c : cases) {
        ASSERT_FALSE(c.contents.empty());
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path() + suffix);
        fs::create_directories(fs::path(path()).parent_path());
        std::ofstream(path(), std::ios::binary) << c.contents;
        if (!c.wal.empty()) std::ofstream(path() + "-wal", std::ios::binary) << c.wal;

        bl::capture_log_sink sink;
        bl::scoped_log_sink scope(sink);
        const std::string aside = path() + ".broken-" + std::to_string(++number);
        auto store = open_store();
        ASSERT_TRUE(store) << c.reason;
        EXPECT_EQ(sink.lines, std::vector<std::string>{path() + ": " + c.reason + "; moved aside to " + aside +
                                                       ", starting a fresh store"});
        EXPECT_TRUE(read_bytes(aside) == c.contents) << c.reason << ": the file was changed";
        if (!c.wal.empty()) {
            EXPECT_EQ(read_bytes(aside + "-wal"), c.wal);
        }
        EXPECT_TRUE(store->all().empty());
        store->set_int("Coins", 5);
        EXPECT_EQ(store->get_int("Coins"), 5) << "the fresh store works";
    }
}

TEST_F(SqliteStore, WhereNoStoreCanLiveOpeningFailsWithALineThatSaysWhy) {
    fs::create_directories(path());
    std::string error;
    EXPECT_FALSE(bl::sqlite_store::open(path(), error));
    EXPECT_EQ(error, path() + ": is a folder, not a store file");
    EXPECT_TRUE(fs::is_directory(path())) << "the folder is left alone";

    const std::string under_a_file = path() + "/x.db";
    fs::remove(path());
    std::ofstream(path()) << "a file";
    EXPECT_FALSE(bl::sqlite_store::open(under_a_file, error));
    EXPECT_TRUE(error.starts_with(under_a_file + ": cannot create its folder (")) << error;

    // The permission bits hold for everyone but root.
    if (geteuid() != 0) {
        const fs::path folder = dir_ / "read_only";
        fs::create_directories(folder);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(bl::sqlite_store::open((folder / "prefs.db").string(), error));
        EXPECT_EQ(error, (folder / "prefs.db").string() + ": its folder " + folder.string() +
                             " cannot be written (Permission denied)");
        fs::permissions(folder, fs::perms::owner_all);
    }
}

// Another program holds the write lock: the group fails at once with one line, the previous
// save stays, and the next group lands once the lock is gone.
TEST_F(SqliteStore, ALockedStoreFailsTheGroupAndTheNextGroupLands) {
    save(old_save);
    auto store = open_store();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        bl::capture_log_sink sink;
        bl::scoped_log_sink scope(sink);
        bl::store_group group(*store);
        store->set_int("Coins", 1);
        store->set_int("Current_Level_Index", 4);
        EXPECT_FALSE(group.commit());
        EXPECT_EQ(sink.lines, std::vector<std::string>{path() + ": cannot start a group of writes (database is locked)"});
    }
    EXPECT_EQ(store->all(), old_save);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    bl::store_group group(*store);
    store->set_int("Coins", 1);
    EXPECT_TRUE(group.commit());
    EXPECT_EQ(open_store()->get_int("Coins"), 1);
}

// Rows the game never writes (a hand edit, another program) read as absent with one line
// naming the key, and a dump still shows them.
TEST_F(SqliteStore, ValuesOfAnotherKindAreNamedWhenReadAndListedForTheDump) {
    save({{"Save_Data_Version", 1}});
    run_sql(path(), "INSERT INTO prefs VALUES ('Coins', 'abc'), ('Real', 3.75), ('Big', 1099511627776), "
                    "('Bytes', x'00ff');");
    auto store = open_store();
    bl::capture_log_sink sink;
    bl::scoped_log_sink scope(sink);
    EXPECT_EQ(store->get_int("Coins", 0), 0);
    EXPECT_EQ(store->get_int("Real", 0), 0);
    EXPECT_EQ(store->get_int("Big", 0), 0);
    EXPECT_FALSE(store->get("Bytes"));
    EXPECT_EQ(sink.lines, (std::vector<std::string>{
                              "store: \"Coins\" holds the string \"abc\", not an integer, read as 0",
                              path() + ": \"Real\" holds 3.75, not an integer of 32 bits or a string; read as absent",
                              path() + ": \"Big\" holds 1099511627776, not an integer of 32 bits or a string; read as absent",
                              path() + ": \"Bytes\" holds \"blob of 2 bytes\", not an integer of 32 bits or a string; read as absent",
                          }));
    EXPECT_EQ(store->unreadable(), (std::map<std::string, std::string>{
                                       {"Big", "1099511627776"}, {"Bytes", "\"blob of 2 bytes\""}, {"Real", "3.75"}}));
    EXPECT_EQ(store->all(), (values{{"Coins", std::string("abc")}, {"Save_Data_Version", 1}}));
}

TEST(DefaultDataDir, FollowsXdgThenHome) {
    const struct {
        const char* xdg_data_home;  // nullptr: unset
        const char* home;
        std::string expected;
    } cases[] = {
        {"/data/xdg", "/home/ann", "/data/xdg/brightlane"},
        {"/data/xdg/", "/home/ann", "/data/xdg/brightlane"},
        {nullptr, "/home/ann", "/home/ann/.local/share/brightlane"},
        {"", "/home/ann", "/home/ann/.local/share/brightlane"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share/brightlane"},
        {nullptr, nullptr, "brightlane"},
    };
    auto saved = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    auto put = [](const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    };
    const auto xdg = saved("XDG_DATA_HOME");
    const auto home = saved("HOME");
    for (const auto& c : cases) {
        put("XDG_DATA_HOME", c.xdg_data_home);
        put("HOME", c.home);
        EXPECT_EQ(bl::default_data_dir(), c.expected) << (c.xdg_data_home ? c.xdg_data_home : "(unset)");
    }
    put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

} // namespace
