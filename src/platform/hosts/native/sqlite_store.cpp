#include "platform/hosts/native/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/hosts/native/wal_syncer.h"
#include "platform/services/debug_log.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

namespace fs = std::filesystem;

// Marks a database file as a Bright Lane store ("BLan"), so we never mistake another
// program's database for ours, nor overwrite one.
constexpr std::int64_t store_application_id = 0x424C616E;
// The layout of the `prefs` table this build reads and writes.
constexpr std::int64_t store_format = 1;

// No type affinity on `value`: SQLite keeps what is bound, an INTEGER for ints and TEXT for
// strings (a string such as "123" stays a string), and the kind reads back as the column type.
// The marks go in with the table, in one transaction, so a file is either empty or all ours.
std::string schema_sql() {
    return "BEGIN;"
           "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
           "PRAGMA application_id = " + std::to_string(store_application_id) + ";"
           "PRAGMA user_version = " + std::to_string(store_format) + ";"
           "COMMIT;";
}

std::string message_of(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

// Runs a query that gives one integer, such as a pragma; returns SQLite's result code.
int query_int(sqlite3* db, const char* sql, std::int64_t& result) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            result = sqlite3_column_int64(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

// Result codes that say the file's bytes are not a store we can use, as opposed to a store we
// cannot reach just now (locked, unreadable, out of memory).
bool is_content_fault(int rc) {
    const int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR || primary == SQLITE_SCHEMA;
}

// Why the existing file at `path` cannot be used as our store, or nothing when it can. It is
// read through a read-only connection: a writable one could roll a foreign journal back into
// the file, or checkpoint a foreign write-ahead log into it when it closes.
struct refusal_reason {
    std::string text;
    bool not_ours = false; // the file holds something else: it is moved aside
};

std::optional<refusal_reason> refusal(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::optional<refusal_reason> reason;
    std::int64_t application_id = 0;
    std::int64_t format = 0;
    std::int64_t objects = 0;
    if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA application_id", application_id);
    if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA user_version", format);
    if (rc == SQLITE_OK) rc = query_int(db, "SELECT count(*) FROM sqlite_schema", objects);
    // One of ours must have the table this build reads, as this build reads it.
    std::int64_t rows = 0;
    const bool ours = rc == SQLITE_OK && application_id == store_application_id && format == store_format;
    if (ours) rc = query_int(db, "SELECT count(*) FROM (SELECT key, value FROM prefs LIMIT 1)", rows);

    if (rc == SQLITE_NOTADB)
        reason = {"not a Bright Lane store (" + message_of(db) + ")", true};
    else if (is_content_fault(rc))
        reason = {"a damaged store (" + message_of(db) + ")", true};
    else if (rc != SQLITE_OK)
        reason = {"cannot read the store (" + message_of(db) + ")", false};
    else if (application_id == store_application_id && format != store_format)
        reason = {"store format " + std::to_string(format) + " is not the one this game reads (" +
                      std::to_string(store_format) + ")",
                  true};
    else if (application_id != store_application_id && application_id != 0)
        reason = {"not a Bright Lane store (a database of another program)", true};
    else if (application_id == 0 && objects > 0)
        reason = {"not a Bright Lane store (a database with other tables)", true};
    sqlite3_close_v2(db);
    return reason;
}

void bind_text(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would store as NULL.
    sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

std::string column_string(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// The value in a column, or nothing for a kind this store never writes.
std::optional<store_value> column_value(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: {
        const std::int64_t value = sqlite3_column_int64(statement, column);
        if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return std::optional<store_value>(std::in_place, static_cast<std::int32_t>(value));
    }
    case SQLITE_TEXT:
        return std::optional<store_value>(std::in_place, column_string(statement, column));
    default:
        return std::nullopt;
    }
}

std::string quoted(std::string_view key) { return quoted_printable(key); }

// A value column_value() does not give, as JSON text: what a dump shows and a log line quotes.
std::string unreadable_json(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT: {
        const double value = sqlite3_column_double(statement, column);
        if (!std::isfinite(value)) return value > 0 ? "\"Inf\"" : "\"-Inf\"";
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    }
    case SQLITE_BLOB: return "\"blob of " + std::to_string(sqlite3_column_bytes(statement, column)) + " bytes\"";
    default: return "null";
    }
}

// How long a call may wait for another connection's write lock: long while the store is set up
// at start, short once the game runs (a save in the frame loop).
constexpr int setup_busy_ms = 2000;
constexpr int save_busy_ms = 50;

std::string errno_text() { return std::strerror(errno); }

// Why the store cannot live at `path` at all, whatever the file holds: the program cannot go
// on there. Its folder is created when missing.
std::optional<std::string> unusable_place(const std::string& path) {
    std::error_code ec;
    const fs::path file(path);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fs::create_directories(folder, ec);
    if (ec) return "cannot create its folder (" + ec.message() + ")";
    if (fs::is_directory(file, ec)) return "is a folder, not a store file";
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder " + printable(folder.string()) + " cannot be written (" + errno_text() + ")";
    if (fs::exists(file, ec) && access(path.c_str(), R_OK | W_OK) != 0)
        return "the file cannot be read and written (" + errno_text() + ")";
    return std::nullopt;
}

// The files SQLite keeps beside a database: its write-ahead log and its index, and the
// rollback journal another program may have left.
constexpr std::string_view companion_suffixes[] = {"", "-wal", "-shm", "-journal"};

// Renames without replacing anything already there.
bool rename_no_replace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without the flag: a hard link cannot replace either.
    return link(from.c_str(), to.c_str()) == 0 && unlink(from.c_str()) == 0;
}

// Moves the file at `path` and its companions, renamed and so byte for byte, to
// "<path>.broken-N" (with the same suffixes, so SQLite still reads them as one database), N
// the first number no earlier broken store uses. The new name, or nothing and why.
std::optional<std::string> set_aside(const std::string& path, std::string& why) {
    constexpr int most_kept = 1000;
    for (int n = 1; n <= most_kept; ++n) {
        const std::string target = path + ".broken-" + std::to_string(n);
        std::error_code ec;
        const bool taken = std::any_of(std::begin(companion_suffixes), std::end(companion_suffixes), [&](auto suffix) {
            return fs::symlink_status(target + std::string(suffix), ec).type() != fs::file_type::not_found;
        });
        if (taken) continue;
        for (std::string_view suffix : companion_suffixes) {
            const std::string from = path + std::string(suffix);
            if (fs::symlink_status(from, ec).type() == fs::file_type::not_found) continue;
            if (!rename_no_replace(from, target + std::string(suffix))) {
                why = errno_text();
                return std::nullopt;
            }
        }
        return target;
    }
    why = std::to_string(most_kept) + " broken stores are kept beside it already";
    return std::nullopt;
}

} // namespace

void sqlite_store::connection_closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void sqlite_store::statement_finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<sqlite_store> sqlite_store::open(const std::string& path, std::string& error) {
    const std::string shown = printable(path);
    auto fail = [&](const std::string& reason) {
        error = shown + ": " + reason;
        return nullptr;
    };
    if (auto reason = unusable_place(path)) return fail(*reason);
    // A file that is not a store we can use is moved aside once, and the game starts on a
    // fresh store: a player must never be locked out by a damaged or foreign file.
    for (bool moved = false;; moved = true) {
        std::string reason;
        bool not_ours = false;
        std::error_code ec;
        // Everything that decides whether the file is ours runs before the first write: even
        // switching to WAL rewrites bytes of the file's header.
        if (fs::exists(path, ec))
            if (auto refused = refusal(path)) {
                reason = refused->text;
                not_ours = refused->not_ours;
            }
        if (reason.empty())
            if (auto store = connect(path, reason, not_ours)) {
                error.clear();
                return store;
            }
        if (!not_ours || moved) return fail(reason);
        std::string why;
        const auto aside = set_aside(path, why);
        if (!aside) return fail(reason + "; cannot move it aside (" + why + ")");
        debug_log(shown + ": " + reason + "; moved aside to " + printable(*aside) + ", starting a fresh store");
    }
}

std::unique_ptr<sqlite_store> sqlite_store::connect(const std::string& path, std::string& reason, bool& not_ours) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    owned_connection db(raw);
    auto fail = [&](const std::string& what) {
        reason = what + " (" + message_of(raw) + ")";
        not_ours = raw && is_content_fault(sqlite3_extended_errcode(raw));
        return nullptr;
    };
    if (rc != SQLITE_OK) return fail("cannot open the store");
    // Setting up may wait a while for another running copy of the game.
    sqlite3_busy_timeout(raw, setup_busy_ms);
    // NORMAL syncs the log only at checkpoints, so a commit waits for no disk: the syncer
    // syncs it off the frame.
    std::int64_t application_id = 0;
    bool ready = sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;", nullptr, nullptr,
                              nullptr) == SQLITE_OK &&
                 query_int(raw, "PRAGMA application_id", application_id) == SQLITE_OK;
    if (ready && application_id == 0)
        ready = sqlite3_exec(raw, schema_sql().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ready) return fail("cannot set up the store");

    std::unique_ptr<sqlite_store> store(new sqlite_store(path, std::move(db)));
    if (!store->prepare_statements()) return fail("cannot read the store");
    // Saves run inside the frame loop: a store locked by someone else fails the save quickly
    // (it is tried again at the next one) instead of freezing the game.
    sqlite3_busy_timeout(raw, save_busy_ms);
    return store;
}

namespace {

int on_commit(void* syncer, sqlite3*, const char*, int log_pages) {
    static_cast<wal_syncer*>(syncer)->committed(log_pages);
    return SQLITE_OK;
}

} // namespace

sqlite_store::sqlite_store(std::string path, owned_connection db)
    : path_(std::move(path)), db_(std::move(db)), syncer_(std::make_unique<wal_syncer>(path_)) {
    // The hook also turns off this connection's automatic checkpoints: the syncer runs them.
    sqlite3_wal_hook(db_.get(), on_commit, syncer_.get());
}

sqlite_store::~sqlite_store() {
    roll_back();
    group_writes_ = {};
    // Every commit is synced before the connection closes; closing then copies the log into
    // the database file.
    sqlite3_wal_hook(db_.get(), nullptr, nullptr);
    syncer_->wait_until_synced();
    report_sync_failure();
    syncer_.reset();
}

void sqlite_store::wait_until_synced() { syncer_->wait_until_synced(); }

bool sqlite_store::prepare_statements() {
    const std::pair<owned_statement*, const char*> statements[] = {
        {&get_, "SELECT value FROM prefs WHERE key = ?1"},
        {&set_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
        {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        {&all_, "SELECT key, value FROM prefs"},
    };
    for (const auto& [target, sql] : statements) {
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr);
        target->reset(prepared);
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

std::optional<store_value> sqlite_store::get(std::string_view key) const {
    sqlite3_stmt* statement = get_.get();
    bind_text(statement, 1, key);
    std::optional<store_value> value;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        value = column_value(statement, 0);
        if (!value)
            debug_log(printable(path_) + ": " + quoted(key) + " holds " + unreadable_json(statement, 0) +
                      ", not an integer of 32 bits or a string; read as absent");
    } else if (rc != SQLITE_DONE) {
        log_failure("cannot read " + quoted(key));
    }
    sqlite3_reset(statement);
    return value;
}

void sqlite_store::set(std::string_view key, const store_value& value) {
    sqlite3_stmt* statement = set_.get();
    bind_text(statement, 1, key);
    if (const auto* number = std::get_if<std::int32_t>(&value)) sqlite3_bind_int(statement, 2, *number);
    else bind_text(statement, 2, std::get<std::string>(value));
    write(statement, "cannot save " + quoted(key));
}

void sqlite_store::remove(std::string_view key) {
    bind_text(remove_.get(), 1, key);
    write(remove_.get(), "cannot remove " + quoted(key));
}

std::map<std::string, store_value> sqlite_store::all() const {
    sqlite3_stmt* statement = all_.get();
    std::map<std::string, store_value> values;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (auto value = column_value(statement, 1))
            values.emplace(column_string(statement, 0), std::move(*value));
    if (rc != SQLITE_DONE) log_failure("cannot read the keys");
    sqlite3_reset(statement);
    return values;
}

std::map<std::string, std::string> sqlite_store::unreadable() const {
    sqlite3_stmt* statement = all_.get();
    std::map<std::string, std::string> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        if (!column_value(statement, 1)) rows.emplace(column_string(statement, 0), unreadable_json(statement, 1));
    if (rc != SQLITE_DONE) log_failure("cannot read the keys");
    sqlite3_reset(statement);
    return rows;
}

void sqlite_store::begin_group() {
    if (group_depth_++ > 0) return;
    group_writes_ = hold_writes();
    // IMMEDIATE takes the write lock now, so the group cannot fail half-way for want of it.
    group_failed_ = !exec("BEGIN IMMEDIATE", "cannot start a group of writes");
}

bool sqlite_store::commit_group() {
    if (group_depth_ == 0) return false;
    if (--group_depth_ > 0) return !group_failed_;
    bool landed = !group_failed_;
    if (landed && !exec("COMMIT", "cannot save a group of writes")) {
        roll_back();
        landed = false;
    }
    group_failed_ = false;
    group_writes_ = {};
    return landed;
}

void sqlite_store::write(sqlite3_stmt* statement, std::string_view what) {
    // Once a write of a group has failed the group is lost; landing its later writes one by one
    // would leave a mix of two saves.
    if (group_failed_) return;
    // Outside a group the write is a transaction of its own.
    std::unique_lock<std::mutex> alone;
    if (group_depth_ == 0) alone = hold_writes();
    if (!run(statement, what) && group_depth_ > 0) {
        group_failed_ = true;
        roll_back();
    }
}

bool sqlite_store::run(sqlite3_stmt* statement, std::string_view what) const {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) log_failure(what);
    sqlite3_reset(statement);
    return rc == SQLITE_DONE;
}

bool sqlite_store::exec(const char* sql, std::string_view what) const {
    const bool done = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!done) log_failure(what);
    return done;
}

void sqlite_store::roll_back() {
    // SQLite may already have rolled back a transaction whose write failed.
    if (!sqlite3_get_autocommit(db_.get())) exec("ROLLBACK", "cannot undo a group of writes");
}

void sqlite_store::log_failure(std::string_view what) const {
    debug_log(printable(path_) + ": " + std::string(what) + " (" + message_of(db_.get()) + ")");
}

std::unique_lock<std::mutex> sqlite_store::hold_writes() {
    report_sync_failure();
    return std::unique_lock(syncer_->writes());
}

void sqlite_store::report_sync_failure() {
    if (auto why = syncer_->take_failure())
        debug_log(printable(path_) + ": cannot sync a save to the disk (" + *why + "); a power cut may lose it");
}

} // namespace bl
