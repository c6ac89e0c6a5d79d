#pragma once
// The web's key-value store: each key lives in the browser's localStorage as its own item
// named "brightlane." + key, so the saves sit beside whatever else the page's origin keeps.
// An item holds "i:" and a decimal integer, or "s:" and the text.
//
// localStorage has no transactions. A group keeps its writes in memory until the outermost
// commit and then writes them in one go, inside one task of the page, which the browser
// persists together; when the browser refuses one of them (storage full or disabled), the
// items already written are put back, so the previous save stays whole.
//
// The store reaches localStorage through web_storage, the few calls of the DOM Storage API it
// needs; the web host gives the browser's, tests give one in memory.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/key_value_store.h"

namespace bl {

class web_storage {
public:
    virtual ~web_storage() = default;
    virtual std::optional<std::string> get_item(std::string_view name) const = 0;
    // False when the browser refuses the write (quota exceeded, storage disabled).
    virtual bool set_item(std::string_view name, std::string_view value) = 0;
    virtual void remove_item(std::string_view name) = 0;
    // Every item name the storage holds, ours and others', in no particular order.
    virtual std::vector<std::string> item_names() const = 0;
};

class local_storage_store final : public key_value_store {
public:
    static constexpr std::string_view prefix = "brightlane.";
    // Where unreadable items are kept: "brightlane-broken-N." + key, outside our prefix.
    static constexpr std::string_view broken_prefix = "brightlane-broken-";

    // Every item of ours that does not hold a saved value (another script's write, a damaged
    // profile) is moved aside first, text unchanged, to the first broken_prefix name not yet
    // taken, with one log line naming it; the key then starts fresh. A player is never locked
    // out by a value the game cannot read.
    explicit local_storage_store(web_storage& storage);

    // An item that is not one of ours ("x", "i:12z") reads as absent, after one log line
    // naming it; nothing is written over it until the game sets that key.
    std::optional<store_value> get(std::string_view key) const override;
    void set(std::string_view key, const store_value& value) override;
    void remove(std::string_view key) override;
    std::map<std::string, store_value> all() const override;

    // A group nested in another joins it; the outermost commit lands them all.
    void begin_group() override { ++group_depth_; }
    bool commit_group() override;

    // The item text of a value, and back; nullopt for text that is not one of ours.
    static std::string encode(const store_value& value);
    static std::optional<store_value> decode(std::string_view text);

private:
    // A write waiting in a group: the new value, or nullopt for a removal.
    using pending_write = std::optional<store_value>;

    void set_aside_unreadable();
    std::optional<store_value> read_stored(std::string_view key) const;
    bool write_item(const std::string& name, const pending_write& value);
    bool write_group();
    void put_back(const std::vector<std::pair<std::string, std::optional<std::string>>>& previous);

    web_storage& storage_;
    int group_depth_ = 0;
    std::map<std::string, pending_write, std::less<>> pending_;
};

} // namespace bl
