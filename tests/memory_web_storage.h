#pragma once
// localStorage as a page sees it, in memory, for the web store's tests and its fuzz target. It
// can refuse the writes of one item, as a full or disabled browser storage does.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/web/local_storage_store.h"

namespace test_support {

class memory_web_storage final : public bl::web_storage {
public:
    std::optional<std::string> get_item(std::string_view name) const override {
        auto it = items.find(name);
        if (it == items.end()) return std::nullopt;
        return it->second;
    }
    bool set_item(std::string_view name, std::string_view value) override {
        if (name == refused) return false;
        items.insert_or_assign(std::string(name), std::string(value));
        return true;
    }
    void remove_item(std::string_view name) override {
        if (auto it = items.find(name); it != items.end()) items.erase(it);
    }
    std::vector<std::string> item_names() const override {
        std::vector<std::string> names;
        for (const auto& entry : items) names.push_back(entry.first);
        return names;
    }

    std::map<std::string, std::string, std::less<>> items;
    std::string refused;
};

} // namespace test_support
