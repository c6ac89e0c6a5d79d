/*
 * Stores the component types and enums that scene data may name, and answers lookups by name or by
 * C++ type. A field or operation name is reduced to a key once, then tried on the type itself and
 * on each base in turn, so a derived entry hides a base entry of the same name. Own fields go
 * through a small hash table, while operations are scanned in the order they were added.
 */
#include "platform/scene_data/type_registry.h"

#include <algorithm>

#include "platform/services/debug_log.h"

namespace bl {

// Null for a type without a base and for a base that is not registered; either ends the walks in
// find_field and find_operation.
const component_type* component_type::base() const { return base_ ? registry_->find_type(*base_) : nullptr; }

const field_entry* component_type::own_field(std::uint32_t key, std::string_view name) const {
    // Before the first field the table is empty, and size() - 1 would wrap.
    if (field_bits_ == 0) return nullptr;
    const std::size_t mask = field_slots_.size() - 1;
    // The probe needs no count to stop: at least half the places are free.
    for (std::size_t i = name_slot(key, field_bits_);; i = (i + 1) & mask) {
        const std::uint16_t slot = field_slots_[i];
        if (slot == 0) return nullptr;
        const field_entry& f = fields_[slot - 1];
        if (f.key == key && same_text(f.name, name)) return &f;
    }
}

void component_type::index_last_field() {
    const field_entry& added = fields_.back();
    if (own_field(added.key, added.name)) return; // a name given twice: the first one is found
    // Starts at 1 for the new field. The first field makes 8 places; the fifth distinct one gives
    // 2 * 5 > 8, so the table grows to 16.
    std::size_t indexed = 1;
    for (std::uint16_t slot : field_slots_) indexed += slot != 0;
    if (2 * indexed > field_slots_.size()) {
        // Grown and filled again in field order, which keeps the first of each name.
        field_bits_ = std::max(field_bits_ + 1, 3u);
        field_slots_.assign(std::size_t{1} << field_bits_, 0);
        for (std::size_t f = 0; f + 1 < fields_.size(); ++f)
            if (!own_field(fields_[f].key, fields_[f].name)) place_field(f);
    }
    place_field(fields_.size() - 1);
}

// The caller has already made room and ruled out a duplicate; in a full table this search would
// not end.
void component_type::place_field(std::size_t f) {
    const std::size_t mask = field_slots_.size() - 1;
    std::size_t i = name_slot(fields_[f].key, field_bits_);
    while (field_slots_[i] != 0) i = (i + 1) & mask;
    field_slots_[i] = static_cast<std::uint16_t>(f + 1);
}

const field_entry* component_type::find_field(std::string_view name) const {
    const std::uint32_t key = name_key(name);
    for (const component_type* t = this; t; t = t->base())
        if (const field_entry* f = t->own_field(key, name)) return f;
    return nullptr;
}

const operation_entry* component_type::find_operation(std::string_view name) const {
    const std::uint32_t key = name_key(name);
    for (const component_type* t = this; t; t = t->base())
        for (const operation_entry& e : t->operations_)
            if (e.key == key && same_text(e.name, name)) return &e;
    return nullptr;
}

component_type& type_registry::insert(std::string name, std::type_index type, std::optional<std::type_index> base,
                                      component* (*create)(game_object&),
                                      component* (*first)(const game_object&)) {
    std::unique_ptr<component_type>& slot = by_name_[name];
    if (slot) {
        // Two folders claiming one name is a programming error; the later one wins so the
        // scene files see a single, complete entry.
        debug_log("Component type \"" + name + "\" is registered twice; the later registration replaces it");
        // Replacing the slot destroys the old entry, so pointers to it must leave by_type_ first.
        // A builder kept from the earlier registration must not be used again.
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
