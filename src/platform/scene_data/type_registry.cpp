#include "platform/scene_data/type_registry.h"

#include "platform/services/debug_log.h"

namespace bl {

template <class E>
const E* component_type::find(std::vector<E> component_type::*entries, std::string_view name) const {
    const std::uint32_t key = name_key(name);
    for (const component_type* t = this; t; t = t->base_ ? t->registry_->find_type(*t->base_) : nullptr)
        for (const E& e : t->*entries)
            if (e.key == key && same_text(e.name, name)) return &e;
    return nullptr;
}

const field_entry* component_type::find_field(std::string_view name) const {
    return find(&component_type::fields_, name);
}

const operation_entry* component_type::find_operation(std::string_view name) const {
    return find(&component_type::operations_, name);
}

component_type& type_registry::insert(std::string name, std::type_index type, std::optional<std::type_index> base,
                                      component* (*create)(game_object&),
                                      component* (*first)(const game_object&)) {
    std::unique_ptr<component_type>& slot = by_name_[name];
    if (slot) {
        // Two folders claiming one name is a programming error; the later one wins so the
        // scene files see a single, complete entry.
        debug_log("Component type \"" + name + "\" is registered twice; the later registration replaces it");
        std::erase_if(by_type_, [&](const auto& entry) { return entry.second == slot.get(); });
    }
    slot = std::make_unique<component_type>();
    slot->name_ = std::move(name);
    slot->registry_ = this;
    slot->base_ = base;
    slot->create_ = create;
    slot->first_ = first;
    by_type_[type] = slot.get();
    return *slot;
}

const component_type* type_registry::find_type(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

const component_type* type_registry::find_type(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

const enum_type* type_registry::find_enum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

} // namespace bl
