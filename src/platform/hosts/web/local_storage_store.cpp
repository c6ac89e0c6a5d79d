/*
 * Keeps typed values as tagged text items in a web_storage and reads them back. Construction first
 * sweeps the existing items, so text that does not decode is out of the way before the first read.
 * Outside a group a write goes straight to storage; inside one it waits in pending_, which reads
 * consult before storage. The outermost commit writes pending_ out and undoes its own writes when
 * one is refused.
 */
#include "platform/hosts/web/local_storage_store.h"

#include <charconv>
#include <utility>

#include "platform/services/debug_log.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

constexpr std::string_view int_tag = "i:";
constexpr std::string_view string_tag = "s:";

std::string item_name(std::string_view key) {
    return std::string(local_storage_store::prefix) + std::string(key);
}

void log_item(std::string_view name, std::string_view what) {
    debug_log("localStorage: " + printable(name) + ": " + std::string(what));
}

void log_refused(std::string_view name) { log_item(name, "write refused (storage full or disabled)"); }

} // namespace

// The tag keeps the two types apart: the number 12 becomes "i:12", the text "12" becomes "s:12".
std::string local_storage_store::encode(const store_value& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::string(int_tag) + std::to_string(*i);
    return std::string(string_tag) + std::get<std::string>(value);
}

std::optional<store_value> local_storage_store::decode(std::string_view text) {
    if (text.starts_with(string_tag)) return store_value{std::string(text.substr(string_tag.size()))};
    if (!text.starts_with(int_tag)) return std::nullopt;
    const std::string_view digits = text.substr(int_tag.size());
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The digits must be used up to the end and fit 32 bits: "i:" alone, "i:1.5" and
    // "i:2147483648" all give nullopt.
    if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return store_value{number};
}

local_storage_store::local_storage_store(web_storage& storage) : storage_(storage) { set_aside_unreadable(); }

void local_storage_store::set_aside_unreadable() {
    constexpr int most_kept = 1000;
    // item_names() returns a list of its own, so adding and removing items in the loop does not
    // disturb the walk. The new names have "-" where prefix has ".", so a later start does not
    // pick them up again.
    for (const std::string& name : storage_.item_names()) {
        if (!name.starts_with(prefix)) continue;
        const auto text = storage_.get_item(name);
        if (!text || decode(*text)) continue;
        const std::string key = name.substr(prefix.size());
        std::string aside;
        // With "brightlane-broken-1.level" taken, the key "level" goes to
        // "brightlane-broken-2.level". If no number is free, aside stays empty and the item stays
        // where it is.
        for (int n = 1; n <= most_kept && aside.empty(); ++n) {
            std::string candidate = std::string(broken_prefix) + std::to_string(n) + "." + key;
            if (!storage_.get_item(candidate)) aside = std::move(candidate);
        }
        // The copy is written before the original is removed, so a refused write loses nothing.
        if (!aside.empty() && storage_.set_item(aside, *text)) {
            storage_.remove_item(name);
            log_item(name, "not a saved value; moved aside to " + printable(aside) + ", the key starts fresh");
        } else {
            log_item(name, "not a saved value, read as absent (it cannot be moved aside)");
        }
    }
}

std::optional<store_value> local_storage_store::read_stored(std::string_view key) const {
    const std::string name = item_name(key);
    const auto text = storage_.get_item(name);
    if (!text) return std::nullopt;
    auto value = decode(*text);
    if (!value) log_item(name, "not a saved value, read as absent");
    return value;
}

std::optional<store_value> local_storage_store::get(std::string_view key) const {
    // A pending removal is found here too and returns nullopt, which hides the value still in
    // storage.
    if (auto it = pending_.find(key); it != pending_.end()) return it->second;
    return read_stored(key);
}

void local_storage_store::set(std::string_view key, const store_value& value) {
    if (group_depth_ > 0) {
        pending_.insert_or_assign(std::string(key), pending_write{value});
        return;
    }
    const std::string name = item_name(key);
    if (!write_item(name, value)) log_refused(name);
}

void local_storage_store::remove(std::string_view key) {
    if (group_depth_ > 0) {
        // An empty entry, not an erased one: without it get() would fall through to the stored
        // value and the commit would remove nothing.
        pending_.insert_or_assign(std::string(key), pending_write{});
        return;
    }
    storage_.remove_item(item_name(key));
}

std::map<std::string, store_value> local_storage_store::all() const {
    std::map<std::string, store_value> values;
    for (const std::string& name : storage_.item_names()) {
        if (!name.starts_with(prefix)) continue;
        const std::string key = name.substr(prefix.size());
        if (auto value = read_stored(key)) values.emplace(key, std::move(*value));
    }
    // Pending writes are laid over the stored values, so the result agrees with get() inside a
    // group.
    for (const auto& [key, write] : pending_) {
        if (write) values.insert_or_assign(key, *write);
        else values.erase(key);
    }
    return values;
}

bool local_storage_store::commit_group() {
    if (group_depth_ == 0) return false;
    // True from an inner commit only means it joined; whether the writes landed is known at the
    // outermost one.
    if (--group_depth_ > 0) return true;
    const bool landed = write_group();
    // Cleared after a failure as well, so a dropped group cannot leak into the next.
    pending_.clear();
    return landed;
}

bool local_storage_store::write_item(const std::string& name, const pending_write& value) {
    if (!value) {
        storage_.remove_item(name);
        return true;
    }
    return storage_.set_item(name, encode(*value));
}

// Writes the group's items one by one, remembering what each held; a refused write puts the
// earlier ones back.
bool local_storage_store::write_group() {
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
    for (const auto& [key, write] : pending_) {
        std::string name = item_name(key);
        // Must be read before the write below replaces it.
        auto before = storage_.get_item(name);
        if (!write_item(name, write)) {
            log_item(name, "write refused (storage full or disabled); the group of " +
                               std::to_string(pending_.size()) + " writes was dropped, the previous values stay");
            put_back(previous);
            return false;
        }
        // Recorded only once written, so the refused item itself is not among those put back.
        previous.emplace_back(std::move(name), std::move(before));
    }
    return true;
}

// No text means the item did not exist before the group. If a held "i:1", b was absent and c is
// refused, a gets "i:1" again and b is removed.
void local_storage_store::put_back(
    const std::vector<std::pair<std::string, std::optional<std::string>>>& previous) {
    for (const auto& [name, text] : previous) {
        if (!text) storage_.remove_item(name);
        else if (!storage_.set_item(name, *text)) log_item(name, "could not be put back");
    }
}

} // namespace bl
