#include "platform/hosts/native/sqlite_store.h"

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include "platform/services/debug_log.h"

namespace bl {

namespace {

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

// Why the existing file at `path` cannot be used as our store, or nothing when it can. It is
// read through a read-only connection: a writable one could roll a foreign journal back into
// the file, or checkpoint a foreign write-ahead log into it when it closes.
std::optional<std::string> refusal(const std::string& path) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::optional<std::string> reason;
    std::int64_t application_id = 0;
    std::int64_t format = 0;
    std::int64_t objects = 0;
    if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA application_id", application_id);
    if (rc == SQLITE_OK) rc = query_int(db, "PRAGMA user_version", format);
    if (rc == SQLITE_OK) rc = query_int(db, "SELECT count(*) FROM sqlite_schema", objects);

    if (rc == SQLITE_NOTADB)
        reason = "not a Bright Lane store (" + message_of(db) + ")";
    else if (rc != SQLITE_OK)
        reason = "cannot read the store (" + message_of(db) + ")";
    else if (application_id == store_application_id && format != store_format)
        reason = "store format " + std::to_string(format) + " is not the one this game reads (" +
                 std::to_string(store_format) + ")";
    else if (application_id != store_application_id && application_id != 0)
        reason = "not a Bright Lane store (a database of another program)";
    else if (application_id == 0 && objects > 0)
        reason = "not a Bright Lane store (a database with other tables)";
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

std::string quoted(std::string_view key) { return "\"" + std::string(key) + "\""; }

} // namespace

void sqlite_store::connection_closer::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void sqlite_store::statement_finalizer::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

std::unique_ptr<sqlite_store> sqlite_store::open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    auto fail = [&](const std::string& reason) {
        error = path + ": " + reason;
        return nullptr;
    };

    std::error_code ec;
    const fs::path file(path);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) return fail("cannot create its folder (" + ec.message() + ")");
    // Everything that decides whether the file is ours runs before the first write: even
    // switching to WAL rewrites bytes of the file's header.
    if (fs::exists(file, ec))
        if (auto reason = refusal(path)) return fail(*reason);

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    owned_connection db(raw);
    if (rc != SQLITE_OK) return fail("cannot open the store (" + message_of(raw) + ")");
    // Another running copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(raw, 2000);
    // FULL syncs the log at every commit, so a write that has returned survives a power cut.
    std::int64_t application_id = 0;
    bool ready = sqlite3_exec(raw, "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;", nullptr, nullptr,
                              nullptr) == SQLITE_OK &&
                 query_int(raw, "PRAGMA application_id", application_id) == SQLITE_OK;
    if (ready && application_id == 0)
        ready = sqlite3_exec(raw, schema_sql().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ready) return fail("cannot set up the store (" + message_of(raw) + ")");

    std::unique_ptr<sqlite_store> store(new sqlite_store(path, std::move(db)));
    if (!store->prepare_statements(error)) return nullptr;
    error.clear();
    return store;
}

sqlite_store::sqlite_store(std::string path, owned_connection db) : path_(std::move(path)), db_(std::move(db)) {}

sqlite_store::~sqlite_store() { roll_back(); }

bool sqlite_store::prepare_statements(std::string& error) {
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
        if (rc != SQLITE_OK) {
            error = path_ + ": cannot read the store (" + message_of(db_.get()) + ")";
            return false;
        }
    }
    return true;
}

std::optional<store_value> sqlite_store::get(std::string_view key) const {
    sqlite3_stmt* statement = get_.get();
    bind_text(statement, 1, key);
    std::optional<store_value> value;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) value = column_value(statement, 0);
    else if (rc != SQLITE_DONE) log_failure("cannot read " + quoted(key));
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

void sqlite_store::begin_group() {
    if (group_depth_++ > 0) return;
    // IMMEDIATE takes the write lock now, so the group cannot fail half-way for want of it.
    group_failed_ = !exec("BEGIN IMMEDIATE", "cannot start a group of writes");
}

void sqlite_store::commit_group() {
    if (group_depth_ == 0 || --group_depth_ > 0) return;
    if (!group_failed_ && !exec("COMMIT", "cannot save a group of writes")) roll_back();
    group_failed_ = false;
}

void sqlite_store::write(sqlite3_stmt* statement, std::string_view what) {
    // Once a write of a group has failed the group is lost; landing its later writes one by one
    // would leave a mix of two saves.
    if (group_failed_) return;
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
    debug_log(path_ + ": " + std::string(what) + " (" + message_of(db_.get()) + ")");
}

} // namespace bl
