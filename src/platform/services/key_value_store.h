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
    // A write is durable when the call returns, unless it is inside a group.
    virtual void set(std::string_view key, const store_value& value) = 0;
    virtual void remove(std::string_view key) = 0;
    // Every key with its value, in key order (for --dump-store and tests).
    virtual std::map<std::string, store_value> all() const = 0;

    // Writes between begin_group() and commit_group() land together or not at all.
    virtual void begin_group() = 0;
    virtual void commit_group() = 0;

    bool has_key(std::string_view key) const { return get(key).has_value(); }
    std::int32_t get_int(std::string_view key, std::int32_t fallback = 0) const;
    std::string get_string(std::string_view key, std::string_view fallback = {}) const;
    void set_int(std::string_view key, std::int32_t value) { set(key, store_value{value}); }
    void set_string(std::string_view key, std::string_view value) { set(key, store_value{std::string(value)}); }
};

// Runs a group of writes as one transaction for the lifetime of a scope.
class store_group {
public:
    explicit store_group(key_value_store& store) : store_(store) { store_.begin_group(); }
    ~store_group() { store_.commit_group(); }
    store_group(const store_group&) = delete;
    store_group& operator=(const store_group&) = delete;

private:
    key_value_store& store_;
};

// A store that lives in memory only, for tests and for runs that keep nothing.
class memory_store final : public key_value_store {
public:
    std::optional<store_value> get(std::string_view key) const override;
    void set(std::string_view key, const store_value& value) override;
    void remove(std::string_view key) override;
    std::map<std::string, store_value> all() const override { return {values_.begin(), values_.end()}; }
    void begin_group() override {}
    void commit_group() override {}

private:
    std::map<std::string, store_value, std::less<>> values_;
};

} // namespace bl
