#pragma once
// Makes the store's commits durable away from the frame loop. The game's connection commits
// in WAL mode with synchronous = NORMAL: a commit is in the write-ahead log when it returns, so
// the next reader sees it and a crash of the game keeps it (the operating system holds the
// file), but it waits for no disk. This thread, with a connection of its own, then syncs the
// log after each commit, and checkpoints it when it has grown long, so no sync and no
// checkpoint lands on a frame. A power cut between a commit and its sync (about one disk sync,
// a few milliseconds) may lose that save; the store stays whole all the same, since SQLite
// keeps a WAL store consistent under NORMAL, and the previous save is then what it holds.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_file;

namespace bl {

class wal_syncer {
public:
    // Starts the thread on the store file at `path`, which is set up already.
    explicit wal_syncer(std::string path);
    // Syncs what was committed until now, then stops.
    ~wal_syncer();
    wal_syncer(const wal_syncer&) = delete;
    wal_syncer& operator=(const wal_syncer&) = delete;

    // Held by the game's connection while it writes and by this thread while it writes: the
    // thread's own writes then never make a save wait for SQLite's lock, which would fail it.
    std::mutex& writes() { return writes_; }

    // Called after each commit of the game's connection, with the pages now in the log.
    void committed(int log_pages);
    // Blocks until every commit so far has been synced (benchmarks and tests; the game itself
    // never waits).
    void wait_until_synced();
    // Why the sync of a commit failed since the last call, if one did.
    std::optional<std::string> take_failure();

private:
    void run();
    void open();
    sqlite3_file* log_file();
    bool sync_log(std::string& why);
    void checkpoint();
    void restart_log();

    const std::string path_;
    bool opened_ = false;
    sqlite3* db_ = nullptr; // the thread's own connection, used on the thread only
    std::mutex writes_;

    std::mutex state_; // guards what follows
    std::condition_variable wake_;
    std::condition_variable synced_;
    std::uint64_t commits_ = 0;
    std::uint64_t commits_synced_ = 0;
    int log_pages_ = 0;
    bool stopping_ = false;
    std::optional<std::string> failure_;

    std::thread thread_; // last, so it starts once everything above is there
};

} // namespace bl
