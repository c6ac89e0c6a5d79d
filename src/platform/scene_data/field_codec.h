#pragma once
// Reading authored field values: one read_field overload per kind of member, chosen by the
// member's type.
//
// A reader checks the JSON value and writes the member. References (objects, components,
// event-list targets) cannot be bound while the tree is still being built, so their readers
// leave a pending reference in the read_context; the loader binds them all once every
// object exists. Every failure becomes one error line "FILE: OBJECT_PATH: FIELD: REASON".
#include <array>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/runtime/callback.h"
#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"
#include "platform/runtime/object_template.h"
#include "platform/scene_data/scene_json.h"

namespace bl {

class component_type;
class type_registry;
struct enum_type;

// The templates of one scene file, by name.
using template_table = std::map<std::string, const object_template*, std::less<>>;

// "FILE: OBJECT_PATH: FIELD: REASON"
std::string error_line(std::string_view file, std::string_view object, std::string_view field,
                       std::string_view reason);

// "[2]", kept for as long as a label shows it.
class index_label {
public:
    explicit index_label(size_t index);
    std::string_view view() const { return {text_, size_}; }

private:
    char text_[24];
    size_t size_;
};

// Where a value is read (for error lines), what it may refer to, and the references that
// wait for the whole tree. An error line is only put together when something fails, so the
// object and field labels are views: what they show (the document's keys, the registry's
// names, the reader's own buffers) must stay as it is until the label is set again.
class read_context {
public:
    read_context(const type_registry& registry, const template_table& templates, std::string file);

    // The object and the field being read, as they appear in error lines; a field's label
    // is its parts one after the other.
    void set_object(std::string_view label) { object_ = label; }
    void set_field(std::string_view label, std::string_view more = {}, std::string_view last = {}) {
        field_parts_[0] = label;
        field_parts_[1] = more;
        field_parts_[2] = last;
        field_suffix_.clear();
    }
    // Replaces the label's last part: the field of one component after another.
    void set_field_end(std::string_view last) { field_parts_[2] = last; }
    // Objects read for a template are labelled "PATH (template NAME)".
    void set_template(std::string name) { template_ = std::move(name); }

    // Extends the field label ("[2]", ".operation") for as long as it lives.
    class scope {
    public:
        scope(read_context& ctx, std::string_view suffix, std::string_view more = {})
            : ctx_(ctx), size_(ctx.field_suffix_.size()) {
            ctx.field_suffix_ += suffix;
            ctx.field_suffix_ += more;
        }
        ~scope() { ctx_.field_suffix_.resize(size_); }
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;

    private:
        read_context& ctx_;
        size_t size_;
    };
    scope element(size_t index);

    // Records the error line for the current object and field; always returns false. Only
    // the first error is kept: it is the one the whole file is refused with.
    bool fail(std::string_view reason);
    // fail("expected WHAT, got VALUE").
    bool fail_expected(std::string_view what, const scene_json& got);
    const std::string& error() const { return error_; }

    const type_registry& registry() const { return registry_; }
    const object_template* find_template(std::string_view name) const;
    // The registered type of that name; nullptr (with the error) when there is none.
    const component_type* require_type(std::string_view name);
    // The registered enum of that type; nullptr when there is none.
    const enum_type* find_enum(const std::type_info& type);
    // The registered name of a component type, for error lines.
    std::string_view type_name(std::type_index type) const;

    // What binds a reference once its path leads somewhere: `bind(target, out, with)` writes
    // the field at `out` and returns false when `target` lacks the component the field needs.
    // A plain function and its pointers, not a std::function: a course holds thousands of
    // references, and the web build pays for each function object's code.
    struct binder {
        bool (*bind)(game_object& target, void* out, const void* const* with);
        void* out;
        const void* with[2] = {nullptr, nullptr};
        bool operator()(game_object& target) const { return bind(target, out, with); }
    };
    // Leaves a reference to `path` for resolve(), to be bound by `bind`; the component the
    // field needs is named by `needs`. The path and the name must last until resolve(): they
    // are views of the document being read and of the registry.
    void defer(std::string_view path, std::string_view needs, binder bind);
    // The same for a field that needs a component of type `needs`, whose registered name is
    // looked up only if the reference does not bind.
    void defer(std::string_view path, const std::type_info& needs, binder bind);
    // Binds every pending reference, resolving paths among `roots`; false at the first
    // path that leads nowhere or to an object without the needed component.
    bool resolve(const std::vector<game_object*>& roots);

    // How many references wait: where those left while reading an object will start.
    size_t pending_count() const { return pending_.size(); }
    // Binds the references left since `first` that lead into the finished tree of `object`,
    // which `path` is known to name (each object on it is the first of its name), while the
    // objects they touch are still in the cache; resolve() would find them long gone. Each
    // binds to what resolve() would give it. One that does not bind is left to resolve(),
    // which refuses the file for it in its turn.
    void bind_inside(game_object& object, std::string_view path, size_t first) {
        if (first != pending_.size()) bind_pending_inside(object, path, first);
    }

private:
    struct pending {
        std::string_view path, needs;
        const std::type_info* needs_type; // when set, names what it needs instead of `needs`
        size_t labels;                   // where its object label starts in labels_; its field label follows
        size_t object_size, field_size; // sizes, not ends: a name may hold any byte, a NUL too
        binder bind;
        bool tried = false; // by bind_inside(), which leaves it to resolve()
    };
    void bind_pending_inside(game_object& object, std::string_view path, size_t first);
    void defer(std::string_view path, std::string_view needs, const std::type_info* needs_type, binder bind);
    std::string object_label(std::string_view object) const;
    std::string field_label() const;

    const type_registry& registry_;
    const template_table& templates_;
    std::string file_;
    std::string template_;
    std::string_view object_;
    std::string_view field_parts_[3];
    std::string field_suffix_; // what the scopes add
    std::string error_;
    std::vector<pending> pending_;
    std::string labels_; // each pending reference's object and field labels, one after the other

    // The registry's latest answers about enums, each under the address of its type_info: a
    // file names the same few enums again and again, and scanning the few remembered ones
    // costs less than hashing a type's name for each value.
    template <class Key, class Value, size_t Size> struct recent {
        std::array<std::pair<Key, const Value*>, Size> entries{};
        size_t next = 0; // the oldest, replaced first
    };
    recent<const std::type_info*, enum_type, 8> recent_enums_;
};

// An array's size; false (with the error) when `j` is not an array.
bool read_array(const scene_json& j, size_t& size, read_context& ctx);
// An absolute path "/Root/Child"; false (with the error) for anything else.
bool read_path(const scene_json& j, std::string_view& out, read_context& ctx);

// The pieces the templated readers below are made of.
namespace field_detail {
bool read_enum(const scene_json& j, const std::type_info& type, std::int64_t& out, read_context& ctx);
} // namespace field_detail

// One overload per kind of member; the member's type picks it.
bool read_field(const scene_json& j, std::int32_t& out, read_context& ctx);
bool read_field(const scene_json& j, float& out, read_context& ctx); // integers are fine too
bool read_field(const scene_json& j, bool& out, read_context& ctx);
bool read_field(const scene_json& j, std::string& out, read_context& ctx);
bool read_field(const scene_json& j, vec2& out, read_context& ctx);
bool read_field(const scene_json& j, vec3& out, read_context& ctx);
bool read_field(const scene_json& j, game_object*& out, read_context& ctx);           // by path
bool read_field(const scene_json& j, const object_template*& out, read_context& ctx); // by name
bool read_field(const scene_json& j, callback& out, read_context& ctx); // {"object", "component", "operation"}

// A registered enum, by member name.
template <class E>
    requires std::is_enum_v<E>
bool read_field(const scene_json& j, E& out, read_context& ctx) {
    std::int64_t value = 0;
    if (!field_detail::read_enum(j, typeid(E), value, ctx)) return false;
    out = static_cast<E>(value);
    return true;
}

// A component: a path to an object, then the first component of type T on it.
template <class T>
    requires std::is_base_of_v<component, T>
bool read_field(const scene_json& j, T*& out, read_context& ctx) {
    std::string_view path;
    if (!read_path(j, path, ctx)) return false;
    const auto bind = [](game_object& target, void* field, const void* const*) {
        return (*static_cast<T**>(field) = target.template get_component<T>()) != nullptr;
    };
    ctx.defer(path, typeid(T), {bind, &out});
    return true;
}

// The member types a scene file can author.
template <class M>
concept authorable = requires(const scene_json& j, M& member, read_context& ctx) {
    { read_field(j, member, ctx) } -> std::same_as<bool>;
};

// A list of any of the above; the authored list replaces the constructor's.
template <class X>
    requires authorable<X>
bool read_field(const scene_json& j, std::vector<X>& out, read_context& ctx) {
    size_t size = 0;
    if (!read_array(j, size, ctx)) return false;
    // Sized first, so pending references can keep the address of their element.
    out.assign(size, X{});
    for (size_t i = 0; i < size; ++i) {
        auto at = ctx.element(i);
        if constexpr (std::is_same_v<X, bool>) { // vector<bool> has no element references
            bool value = false;
            if (!read_field(j[i], value, ctx)) return false;
            out[i] = value;
        } else {
            if (!read_field(j[i], out[i], ctx)) return false;
        }
    }
    return true;
}

} // namespace bl
