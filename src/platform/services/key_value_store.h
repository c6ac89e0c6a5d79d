#pragma once
// The persistent key-value store of integers and strings that holds the saved progress and
// the settings. Each key holds either an integer or a string. Reading a key that is absent,
// or that holds the other kind, gives the fallback.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace bl {

using store_value = std::variant<std::int32_t, std::string>;

class key_value_store {
public:
    virtual ~key_value_store() = default;

    virtual std::optional<store_value> get(std::string_view key) const = 0;
    // A write has landed when the call returns, unless it is inside a group: it reads back,
    // and a crash of the program keeps it.
    virtual void set(std::string_view key, const store_value& value) = 0;
    virtual void remove(std::string_view key) = 0;
    // Every key with its value, in key order (for --dump-store and tests).
    virtual std::map<std::string, store_value> all() const = 0;
    // The rows that hold neither kind (written by hand or by another program: a real number,
    // an integer beyond 32 bits, bytes), each with its value as JSON text (3.75,
    // 1099511627776, "blob of 4 bytes"), so that a dump shows every row. Reading such a key
    // gives nothing, after one log line naming it.
    virtual std::map<std::string, std::string> unreadable() const { return {}; }

    // Writes between begin_group() and commit_group() land together or not at all. The
    // outermost commit says whether they landed; when they did not, the store has logged one
    // line and still holds the values from before the group.
    virtual void begin_group() = 0;
    virtual bool commit_group() = 0;

    bool has_key(std::string_view key) const { return get(key).has_value(); }
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    void set_int(std::string_view key, std::int32_t value) { set(key, store_value{value}); }
    void set_string(std::string_view key, std::string_view value) { set(key, store_value{std::string(value)}); }
};

// Runs a group of writes as one transaction: commit() lands it and says whether it did; a
// group still open when the scope ends is committed then.
class store_group {
public:
    explicit store_group(key_value_store& store) : store_(store) { store_.begin_group(); }
    ~store_group() {
        if (!committed_) store_.commit_group();
    }
    store_group(const store_group&) = delete;
    store_group& operator=(const store_group&) = delete;

    bool commit() {
        committed_ = true;
        return store_.commit_group();
    }

private:
    key_value_store& store_;
    bool committed_ = false;
};

// A store that lives in memory only, for tests and for runs that keep nothing.
class memory_store final : public key_value_store {
public:
    std::optional<store_value> get(std::string_view key) const override;
    void set(std::string_view key, const store_value& value) override;
    void remove(std::string_view key) override;
    std::map<std::string, store_value> all() const override { return {values_.begin(), values_.end()}; }
    void begin_group() override {}
    bool commit_group() override { return true; }

private:
    std::map<std::string, store_value, std::less<>> values_;
};

} // namespace bl
