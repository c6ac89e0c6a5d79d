#pragma once
// The registry of component types scene files may use: each type's name, its authored
// fields and the operations its button event lists may invoke, plus the enums fields use.
// The game's folders fill one registry explicitly at start-up:
//
//   reg.add<Level_Control>("Level_Control")
//      .field("Player_Control", &Level_Control::Player_Control)
//      .field("Level_Music", &Level_Control::Level_Music)
//      .operation<&Level_Control::Revive_Player>("Revive_Player");
//   reg.add<Home_Section, Section>("Home_Section");  // inherits Section's fields and operations
//   reg.add_enum<Police::State>("State", {{"Walk", Police::State::Walk}, {"Run", Police::State::Run}});
//
// A field's kind follows from its member's type (see field_codec.h). Nothing outside the
// registered operations can be invoked from data.
//
// Scenes keep building their templates through the registry, so it must outlive them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/callback.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/scene_data/field_codec.h"
#include "platform/scene_data/name_match.h"

namespace bl {

class type_registry;

// An operation an event list may name; binds it to a component of the type.
struct operation_entry {
    operation_entry(std::string operation_name, callback (*binder)(component&))
        : name(std::move(operation_name)), key(name_key(name)), bind(binder) {}
    std::string name;
    std::uint32_t key;
    callback (*bind)(component&);
};

// An authored field; reads its value into a component of the type. The member it writes is
// kept as bytes beside one reader function per kind of member, rather than as a function
// object per field: a registry holds hundreds of fields and the web build pays for each
// function object's code.
class field_entry {
public:
    template <class T, class M, class Owner>
    field_entry(std::string field_name, M Owner::*member, std::type_identity<T>)
        : name(std::move(field_name)), key(name_key(name)), read_(&read_member<T, M, Owner>) {
        static_assert(sizeof member <= sizeof member_ && std::is_trivially_copyable_v<decltype(member)>);
        std::memcpy(member_, &member, sizeof member);
    }
    bool read(component& c, const scene_json& j, read_context& ctx) const { return read_(*this, c, j, ctx); }

    std::string name;
    std::uint32_t key;

private:
    template <class T, class M, class Owner>
    static bool read_member(const field_entry& f, component& c, const scene_json& j, read_context& ctx) {
        M Owner::*member = nullptr;
        std::memcpy(&member, f.member_, sizeof member);
        return read_field(j, static_cast<T&>(c).*member, ctx);
    }

    bool (*read_)(const field_entry&, component&, const scene_json&, read_context&);
    alignas(std::max_align_t) unsigned char member_[2 * sizeof(void*)];
};

struct enum_value {
    std::string name;
    std::uint32_t key; // name_key(name)
    std::int64_t value;
};

struct enum_type {
    std::string name;
    std::vector<enum_value> values;
};

class component_type {
public:
    const std::string& name() const { return name_; }
    // Abstract types (a base such as Section) lend fields to their derived types but cannot
    // be placed on an object themselves.
    bool placeable() const { return create_ != nullptr; }
    // Builds the component on `o`; on a detached object no hook runs.
    component& create_on(game_object& o) const { return *create_(o); }
    // The first component of this type on `o`, derived types included.
    component* first_on(const game_object& o) const { return first_(o); }
    // Own entries first, then the base type's, and so on.
    const field_entry* find_field(std::string_view name) const;
    const operation_entry* find_operation(std::string_view name) const;

private:
    friend class type_registry;
    template <class T> friend class type_builder;
    const component_type* base() const;
    // This type's own field of that name (and name_key()), if any.
    const field_entry* own_field(std::uint32_t key, std::string_view name) const;
    // Enters the last field added into field_slots_, keeping the first of a name.
    void index_last_field();
    void place_field(std::size_t f); // into a free place of field_slots_

    std::string name_;
    const type_registry* registry_ = nullptr;
    std::optional<std::type_index> base_; // looked up when used, so registration order is free
    component* (*create_)(game_object&) = nullptr;
    component* (*first_)(const game_object&) = nullptr;
    std::vector<field_entry> fields_;
    // The own fields by name_key(), looked up for every field of every component a file
    // holds: a table of open addressing of 2^field_bits_ places, at most half full, each
    // the field's place in fields_ plus one (0 is free).
    std::vector<std::uint16_t> field_slots_;
    unsigned field_bits_ = 0;
    std::vector<operation_entry> operations_;
};

// Adds fields and operations to a type being registered.
template <class T> class type_builder {
public:
    explicit type_builder(component_type& type) : type_(type) {}

    template <class M, class Owner> type_builder& field(std::string name, M Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>, "the field must be a member of the type or of a base");
        static_assert(authorable<M>, "scene files cannot author a member of this type: use int32, float, "
                                     "bool, std::string, vec2, vec3, a registered enum, game_object*, a "
                                     "component pointer, const object_template*, callback, or a vector of those");
        type_.fields_.push_back(field_entry(std::move(name), member, std::type_identity<T>()));
        type_.index_last_field();
        return *this;
    }

    template <auto Method> type_builder& operation(std::string name) {
        using owner = typename detail::member_of<Method>::type;
        static_assert(std::is_base_of_v<owner, T>, "the operation must be a member of the type or of a base");
        static_assert(std::is_same_v<decltype(Method), void (owner::*)()>, "operations take no arguments and return nothing");
        type_.operations_.push_back({std::move(name), [](component& c) {
                                         owner* o = &static_cast<T&>(c);
                                         return callback::bind<Method>(o);
                                     }});
        return *this;
    }

private:
    component_type& type_;
};

class type_registry {
public:
    type_registry() = default;
    // Types point back at their registry.
    type_registry(const type_registry&) = delete;
    type_registry& operator=(const type_registry&) = delete;

    template <class T, class Base = void> type_builder<T> add(std::string name) {
        static_assert(std::is_base_of_v<component, T>, "registered types are components");
        static_assert(std::is_void_v<Base> || std::is_base_of_v<Base, T>, "Base must be a base class of T");
        static_assert(std::is_abstract_v<T> || std::is_default_constructible_v<T>,
                      "scene files build components with their default constructor");
        component* (*create)(game_object&) = nullptr;
        if constexpr (!std::is_abstract_v<T>)
            create = [](game_object& o) -> component* { return o.add_component<T>(); };
        std::optional<std::type_index> base;
        if constexpr (!std::is_void_v<Base>) base = typeid(Base);
        return type_builder<T>(insert(std::move(name), typeid(T), base, create,
                                      [](const game_object& o) -> component* { return o.get_component<T>(); }));
    }

    template <class E> void add_enum(std::string name, std::initializer_list<std::pair<std::string, E>> values) {
        static_assert(std::is_enum_v<E>);
        enum_type& e = enums_[typeid(E)];
        e.name = std::move(name);
        e.values.clear();
        for (const auto& [value_name, value] : values)
            e.values.push_back({value_name, name_key(value_name), static_cast<std::int64_t>(value)});
    }

    const component_type* find_type(std::string_view name) const;
    const component_type* find_type(std::type_index type) const;
    const enum_type* find_enum(std::type_index type) const;

private:
    component_type& insert(std::string name, std::type_index type, std::optional<std::type_index> base,
                           component* (*create)(game_object&), component* (*first)(const game_object&));

    struct name_hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };
    std::unordered_map<std::string, std::unique_ptr<component_type>, name_hash, std::equal_to<>> by_name_;
    std::unordered_map<std::type_index, const component_type*> by_type_;
    std::unordered_map<std::type_index, enum_type> enums_;
};

} // namespace bl
