#pragma once
// The page's window.localStorage behind the store's web_storage calls.
#include "platform/hosts/web/local_storage_store.h"

namespace bl {

class browser_storage final : public web_storage {
public:
    // Whether this page may use localStorage at all: browsers with storage disabled, and
    // some private modes, refuse it outright.
    static bool available();

    std::optional<std::string> get_item(std::string_view name) const override;
    bool set_item(std::string_view name, std::string_view value) override;
    void remove_item(std::string_view name) override;
    std::vector<std::string> item_names() const override;
};

} // namespace bl
