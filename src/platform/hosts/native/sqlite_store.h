#pragma once
// The desktop's key-value store: one SQLite database file in WAL mode with one `prefs` table.
// A write outside a group is its own transaction; a group is one transaction, so a crash in
// the middle of a save leaves the previous save whole. A commit has landed when the call
// returns: it is read back, and a crash of the game keeps it. It is synced to the disk
// against a power cut a few milliseconds later, off the frame (wal_syncer.h). Failures after
// opening go to the debug log as one line naming the file; nothing throws.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/services/key_value_store.h"

// SQLite's types stay opaque here, so code outside the hosts never sees the SQLite headers.
struct sqlite3;
struct sqlite3_stmt;

namespace bl {

class wal_syncer;

class sqlite_store final : public key_value_store {
public:
    // Opens the store at `path`, creating the file and its folders when missing. A file that
    // is not one of our stores, or a damaged one, is moved aside untouched (with its -wal,
    // -shm and -journal) to "<path>.broken-N" before anything is written to it; one log line
    // names the new file and a fresh store starts. nullptr, and `error` set to one line
    // naming the file, only when no store can live there: the folder cannot be created or
    // written, the path is a folder, the file cannot be read and written, or the store
    // cannot be reached just now (locked during its set-up).
    static std::unique_ptr<sqlite_store> open(const std::string& path, std::string& error);

    // Rolls back a group that was begun and not committed.
    ~sqlite_store() override;
    sqlite_store(const sqlite_store&) = delete;
    sqlite_store& operator=(const sqlite_store&) = delete;

    std::optional<store_value> get(std::string_view key) const override;
    void set(std::string_view key, const store_value& value) override;
    void remove(std::string_view key) override;
    std::map<std::string, store_value> all() const override;
    std::map<std::string, std::string> unreadable() const override;

    // A group nested in another joins it; the outermost commit lands them all. When a write of
    // the group fails, the whole group is dropped and the previous values stay.
    void begin_group() override;
    bool commit_group() override;

    // Blocks until every commit so far is synced to the disk (benchmarks and tests; the game
    // never waits for it). Not inside a group: the syncer may need the write access it holds.
    void wait_until_synced();

private:
    struct connection_closer {
        void operator()(sqlite3* db) const;
    };
    struct statement_finalizer {
        void operator()(sqlite3_stmt* statement) const;
    };
    using owned_connection = std::unique_ptr<sqlite3, connection_closer>;
    using owned_statement = std::unique_ptr<sqlite3_stmt, statement_finalizer>;

    sqlite_store(std::string path, owned_connection db);
    // Opens and sets up the file, which is ours or new. On failure: nullptr, why, and whether
    // the file's contents are at fault (rather than the moment).
    static std::unique_ptr<sqlite_store> connect(const std::string& path, std::string& reason, bool& not_ours);
    bool prepare_statements();

    void write(sqlite3_stmt* statement, std::string_view what);
    bool run(sqlite3_stmt* statement, std::string_view what) const;
    bool exec(const char* sql, std::string_view what) const;
    void roll_back();
    void log_failure(std::string_view what) const;
    // Takes the store's write access from its syncer, first logging a sync that failed.
    std::unique_lock<std::mutex> hold_writes();
    void report_sync_failure();

    std::string path_;
    owned_connection db_;
    // Declared after db_, so they are finalized before the connection closes.
    owned_statement get_;
    owned_statement set_;
    owned_statement remove_;
    owned_statement all_;
    std::unique_ptr<wal_syncer> syncer_;
    std::unique_lock<std::mutex> group_writes_; // held while a group is open
    int group_depth_ = 0;
    bool group_failed_ = false;
};

} // namespace bl
