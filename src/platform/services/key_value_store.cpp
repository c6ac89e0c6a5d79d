/*
 * Builds typed reads on the virtual get() and implements the in-memory store. get_int and
 * get_string fetch the value once and tell three cases apart: an absent key gives the fallback
 * silently, the right kind gives its value, and the other kind gives the fallback after a log
 * line. Neither read changes the store, so a mismatch is logged again on each read until the key
 * is overwritten or removed.
 */
#include "platform/services/key_value_store.h"

#include "platform/services/debug_log.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

// A key that holds the other kind reads as the fallback, after one line naming it: the next
// save writes over it.
void log_wrong_kind(std::string_view key, std::string_view holds, std::string_view fallback) {
    debug_log("store: " + quoted_printable(key) + " holds " + std::string(holds) + ", read as " +
              std::string(fallback));
}

} // namespace

std::int32_t key_value_store::get_int(std::string_view key, std::int32_t fallback) const {
    auto value = get(key);
    if (!value) return fallback;
    if (const auto* i = std::get_if<std::int32_t>(&*value)) return *i;
    // store_value has just two alternatives, so std::get cannot throw here.
    log_wrong_kind(key, "the string " + quoted_printable(std::get<std::string>(*value), 40) + ", not an integer",
                   std::to_string(fallback));
    return fallback;
}

std::string key_value_store::get_string(std::string_view key, std::string_view fallback) const {
    auto value = get(key);
    if (!value) return std::string(fallback);
    if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    log_wrong_kind(key, "the integer " + std::to_string(std::get<std::int32_t>(*value)) + ", not a string",
                   quoted_printable(fallback));
    return std::string(fallback);
}

std::optional<store_value> memory_store::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void memory_store::set(std::string_view key, const store_value& value) {
    auto it = values_.find(key);
    // Lookup goes by string_view, so a std::string key is built only for a new entry.
    if (it == values_.end()) values_.emplace(std::string(key), value);
    else it->second = value;
}

void memory_store::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

} // namespace bl
