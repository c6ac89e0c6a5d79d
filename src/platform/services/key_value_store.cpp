#include "platform/services/key_value_store.h"

namespace bl {

std::int32_t key_value_store::get_int(std::string_view key, std::int32_t fallback) const {
    auto value = get(key);
    if (value)
        if (const auto* i = std::get_if<std::int32_t>(&*value)) return *i;
    return fallback;
}

std::string key_value_store::get_string(std::string_view key, std::string_view fallback) const {
    auto value = get(key);
    if (value)
        if (const auto* s = std::get_if<std::string>(&*value)) return *s;
    return std::string(fallback);
}

std::optional<store_value> memory_store::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void memory_store::set(std::string_view key, const store_value& value) {
    auto it = values_.find(key);
    if (it == values_.end()) values_.emplace(std::string(key), value);
    else it->second = value;
}

void memory_store::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
}

} // namespace bl
