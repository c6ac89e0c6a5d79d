#include "platform/hosts/native/wal_syncer.h"

#include <sqlite3.h>

#include <chrono>
#include <utility>

namespace bl {

namespace {

// When the log holds this many pages the thread copies it into the database file, so it
// does not grow without end: SQLite's own default for its automatic checkpoints, which the
// game's connection leaves to this thread.
constexpr int checkpoint_pages = 1000;

// How long after opening the thread starts the log afresh, unless a commit came first. Saves
// come after a level, seconds after start; a run that ends sooner (a tool, a test, a one-frame
// run) then leaves nothing for closing to copy back.
constexpr std::chrono::milliseconds restart_delay{250};

} // namespace

wal_syncer::wal_syncer(std::string path) : path_(std::move(path)) { thread_ = std::thread(&wal_syncer::run, this); }

wal_syncer::~wal_syncer() {
    {
        std::lock_guard lock(state_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void wal_syncer::committed(int log_pages) {
    {
        std::lock_guard lock(state_);
        ++commits_;
        log_pages_ = log_pages;
    }
    wake_.notify_one();
}

void wal_syncer::wait_until_synced() {
    std::unique_lock lock(state_);
    const std::uint64_t target = commits_;
    synced_.wait(lock, [&] { return commits_synced_ >= target; });
}

std::optional<std::string> wal_syncer::take_failure() {
    std::lock_guard lock(state_);
    return std::exchange(failure_, std::nullopt);
}

void wal_syncer::run() {
    std::unique_lock lock(state_);
    // A log that is empty (as after the previous run closed the store) or wholly copied into
    // the database starts afresh at the next write, and SQLite syncs its new header then:
    // that write is to be this thread's, not the game's first save.
    if (!wake_.wait_for(lock, restart_delay, [&] { return stopping_ || commits_ > 0; })) {
        lock.unlock();
        checkpoint();
        lock.lock();
    }
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || commits_synced_ < commits_; });
        if (commits_synced_ == commits_) break;
        const std::uint64_t commits = commits_;
        const int log_pages = log_pages_;
        lock.unlock();
        std::string why;
        open();
        const bool synced = sync_log(why);
        if (synced && log_pages >= checkpoint_pages) checkpoint();
        lock.lock();
        if (!synced) failure_ = why;
        commits_synced_ = commits;
        synced_.notify_all();
    }
    lock.unlock();
    sqlite3_close_v2(db_);
}

void wal_syncer::open() {
    // Opened when first needed, so a run that never saves does not pay for a second connection.
    if (opened_) return;
    opened_ = true;
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite hands back a handle even when the open fails; without one the failure is
        // named for what it is (a second connection that could not be made).
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    // NORMAL: the thread's own write below waits for one sync (the log's new header), not two.
    sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
}

sqlite3_file* wal_syncer::log_file() {
    for (int tries = 0; db_ && tries < 2; ++tries) {
        sqlite3_file* log = nullptr;
        sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
        if (log && log->pMethods) return log;
        // The connection opens its handle on the log at its first read.
        sqlite3_exec(db_, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
    }
    return nullptr;
}

bool wal_syncer::sync_log(std::string& why) {
    // The connection's handle on the log is another descriptor of the same file, and a sync
    // flushes the file whoever wrote it: the game's commits included.
    sqlite3_file* log = log_file();
    if (!log) {
        why = db_ ? "cannot reach its write-ahead log" : "cannot open it a second time";
        return false;
    }
    const int rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK) why = sqlite3_errstr(rc);
    return rc == SQLITE_OK;
}

void wal_syncer::checkpoint() {
    // PASSIVE copies what no reader still needs and waits for no one. A checkpoint that fails
    // (the disk is full, another program reads) loses nothing: the log holds the commits and
    // the next commit tries again.
    int log_frames = 0, copied_frames = 0;
    open();
    if (!log_file() || sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_PASSIVE, &log_frames, &copied_frames) !=
                    SQLITE_OK)
        return;
    if (copied_frames == log_frames) restart_log();
}

void wal_syncer::restart_log() {
    // A write that changes nothing: the format number written back as it is. It starts the log
    // anew (and syncs its header) here, so the game's next commit only appends. When it fails,
    // that commit restarts the log itself, one sync slower.
    std::lock_guard hold(writes_);
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return;
    std::string write;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &read, nullptr);
    if (sqlite3_step(read) == SQLITE_ROW)
        write = "PRAGMA user_version = " + std::to_string(sqlite3_column_int64(read, 0));
    sqlite3_finalize(read);
    const bool written = !write.empty() && sqlite3_exec(db_, write.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // A failed COMMIT leaves the transaction open.
    if (!written || sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace bl
