#include "platform/scene_data/field_codec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "platform/scene_data/name_match.h"
#include "platform/scene_data/type_registry.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

// How a wrong value is shown in an error line: scalars as written, containers by kind.
std::string describe(const scene_json& j) {
    if (j.is_string()) return "a string";
    if (j.is_array()) return "an array of " + std::to_string(j.size());
    if (j.is_object()) return "an object";
    return j.dump();
}

// A number a float holds; false for anything else.
bool float_of(const scene_json& j, float& out) {
    if (!j.is_number()) return false;
    const auto v = static_cast<float>(j.number());
    if (!std::isfinite(v)) return false;
    out = v;
    return true;
}

// Why `j` is not `count` numbers a float holds each; always false.
[[gnu::cold, gnu::noinline]] bool refuse_numbers(const scene_json& j, size_t count, read_context& ctx) {
    if (!j.is_array() || j.size() != count)
        return ctx.fail_expected("an array of " + std::to_string(count) + " numbers", j);
    float value = 0;
    for (size_t i = 0; i < count; ++i)
        if (!float_of(j[i], value)) {
            auto at = ctx.element(i);
            return read_field(j[i], value, ctx); // says why
        }
    return false; // not reached: a refused value has a reason
}

// A fixed number of numbers, as in [x, y, z]. A course holds hundreds of thousands, so the
// error line is made apart, in refuse_numbers().
[[gnu::always_inline]] inline bool read_numbers(const scene_json& j, float* out, size_t count, read_context& ctx) {
    if (j.is_array() && j.size() == count) {
        size_t read = 0;
        while (read < count && float_of(j[read], out[read])) ++read;
        if (read == count) return true;
    }
    return refuse_numbers(j, count, ctx);
}

// Finds the object a path names: at each step, the first object of that name. A path names
// the first object of each name at each step, so an object whose name an earlier sibling
// already has, and everything below it, cannot be reached; nor can a name that is empty or
// holds a '/', since a path's steps are neither. Wide lists of objects (a long course holds
// thousands) are looked up through an index of their names, made the first time a path
// passes through them, so resolving the references of a scene is linear in its size.
//
// References come in file order, so one path mostly shares its first steps with the path
// before (the references inside one course object all lead into it): the steps they share
// are not taken again.
class path_finder {
public:
    explicit path_finder(const std::vector<game_object*>& roots) : roots_(roots) {}

    game_object* find(std::string_view path) {
        keep_shared_steps(path);
        game_object* at = steps_.empty() ? nullptr : steps_.back().object;
        at = walk(at, path, steps_.empty() ? 1 : steps_.back().end + 1, &steps_);
        previous_ = path;
        return at;
    }

    // The object the rest of `path` leads to from `at`, its steps starting at `step`.
    game_object* find_below(game_object& at, std::string_view path, size_t step) {
        return walk(&at, path, step, nullptr);
    }

private:
    // A step of a path: where its name ends in the path, and the object it found.
    struct found_step {
        size_t end;
        game_object* object;
    };

    // Takes the steps of `path` from `step` on, from `at` (nullptr: among the roots), and
    // notes each step found in `found`, if given.
    game_object* walk(game_object* at, std::string_view path, size_t step, std::vector<found_step>* found) {
        while (step <= path.size()) {
            const size_t end = std::min(path.find('/', step), path.size());
            const std::string_view name = path.substr(step, end - step);
            at = at ? named(at, at->children(), [](game_object& o) { return &o; }, name)
                    : named(nullptr, roots_, [](game_object* o) { return o; }, name);
            if (!at) break;
            if (found) found->push_back({end, at});
            step = end + 1;
        }
        return at;
    }

    // Keeps the steps of the previous path that this one starts with, whole steps only.
    void keep_shared_steps(std::string_view path) {
        const size_t same = static_cast<size_t>(
            std::mismatch(path.begin(), path.end(), previous_.begin(), previous_.end()).first - path.begin());
        size_t kept = 0;
        while (kept < steps_.size() && steps_[kept].end <= same &&
               (steps_[kept].end == path.size() || path[steps_[kept].end] == '/'))
            ++kept;
        steps_.resize(kept);
    }

    static constexpr size_t narrow = 16; // lists this short are scanned

    // The first object named `name` in `list` (`object` turns an entry into its object);
    // `owner` keys the list.
    template <class List, class Object>
    game_object* named(const game_object* owner, const List& list, Object object, std::string_view name) {
        size_t scanned = 0;
        for (auto& entry : list) {
            if (scanned++ == narrow) return indexed(owner, list, object, name);
            if (object(entry)->name == name) return object(entry);
        }
        return nullptr;
    }
    // A wide list's names join the index when it is first looked at; its entry under the
    // empty name (which no object has) marks it as indexed.
    template <class List, class Object>
    game_object* indexed(const game_object* owner, const List& list, Object object, std::string_view name) {
        if (index_.emplace(key{owner, {}}, nullptr).second)
            for (auto& entry : list) index_.emplace(key{owner, object(entry)->name}, object(entry)); // keeps the first
        const auto it = index_.find(key{owner, name});
        return it == index_.end() ? nullptr : it->second;
    }

    struct key {
        const game_object* owner;
        std::string_view name;
        bool operator==(const key&) const = default;
    };
    struct key_hash {
        size_t operator()(const key& k) const {
            return std::hash<std::string_view>()(k.name) ^ (std::hash<const void*>()(k.owner) * 31);
        }
    };

    const std::vector<game_object*>& roots_;
    std::unordered_map<key, game_object*, key_hash> index_;
    std::string_view previous_;
    std::vector<found_step> steps_;
};

// Object paths of deep trees and reasons that quote a value are long; past this they are cut.
constexpr size_t error_part_limit = 300;

// The keys of an event-list entry, in the order they are checked.
constexpr std::string_view event_keys[] = {"object", "component", "operation"};

} // namespace

std::string error_line(std::string_view file, std::string_view object, std::string_view field,
                       std::string_view reason) {
    // Every part may carry the file's own text (names, keys, values), so each is made
    // printable and cut to a readable length.
    std::string line = printable(file);
    for (std::string_view part : {object, field, reason}) {
        line += ": ";
        line += printable(part, error_part_limit);
    }
    return line;
}

// ---------------------------------------------------------------- read_context

read_context::read_context(const type_registry& registry, const template_table& templates, std::string file)
    : registry_(registry), templates_(templates), file_(std::move(file)) {}

index_label::index_label(size_t index) {
    text_[0] = '[';
    char* end = std::to_chars(text_ + 1, text_ + sizeof text_ - 1, index).ptr;
    *end++ = ']';
    size_ = static_cast<size_t>(end - text_);
}

read_context::scope read_context::element(size_t index) { return scope(*this, index_label(index).view()); }

std::string read_context::field_label() const {
    std::string label;
    for (std::string_view part : field_parts_) label += part;
    return label + field_suffix_;
}

std::string read_context::object_label(std::string_view object) const {
    // Template objects are named by their path inside the template, which is how the
    // template's own references spell them.
    std::string label(object);
    if (!template_.empty() && object != "/") label += " (template " + template_ + ")";
    return label;
}

bool read_context::fail(std::string_view reason) {
    if (error_.empty()) error_ = error_line(file_, object_label(object_), field_label(), reason);
    return false;
}

bool read_context::fail_expected(std::string_view what, const scene_json& got) {
    return fail("expected " + std::string(what) + ", got " + describe(got));
}

const object_template* read_context::find_template(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

namespace {

// The remembered value under `key`, or else what `ask` answers,
// remembered in place of the oldest unless it is nothing. A value found moves one place to
// the front, so the ones asked for most are found first.
template <class Key, class Value, size_t Size, class Ask>
const Value* recall(std::array<std::pair<Key, const Value*>, Size>& entries, size_t& next, Key key, Ask ask) {
    for (size_t i = 0; i < Size; ++i)
        if (const auto [known_key, known] = entries[i]; known_key == key && known) {
            if (i > 0) std::swap(entries[i], entries[i - 1]);
            return known;
        }
    const Value* answer = ask();
    if (answer) {
        entries[next] = {key, answer};
        next = (next + 1) % Size;
    }
    return answer;
}

} // namespace

const component_type* read_context::require_type(std::string_view name) {
    const component_type* t = registry_.find_type(name);
    if (!t) fail("unknown component type \"" + std::string(name) + "\"");
    return t;
}

const enum_type* read_context::find_enum(const std::type_info& type) {
    // A type's type_info stays where it is for the whole run, so the same address is the
    // same type; another address of the same type only asks the registry again.
    return recall(recent_enums_.entries, recent_enums_.next, &type, [&] { return registry_.find_enum(type); });
}

std::string_view read_context::type_name(std::type_index type) const {
    const component_type* t = registry_.find_type(type);
    return t ? std::string_view(t->name()) : std::string_view(type.name());
}

void read_context::defer(std::string_view path, std::string_view needs, binder bind) {
    defer(path, needs, nullptr, bind);
}

void read_context::defer(std::string_view path, const std::type_info& needs, binder bind) {
    defer(path, {}, &needs, bind);
}

void read_context::defer(std::string_view path, std::string_view needs, const std::type_info* needs_type,
                         binder bind) {
    const size_t start = labels_.size();
    labels_ += object_;
    for (std::string_view part : field_parts_) labels_ += part;
    labels_ += field_suffix_;
    pending_.push_back({path, needs, needs_type, start, object_.size(), labels_.size() - start - object_.size(), bind});
}

bool read_context::resolve(const std::vector<game_object*>& roots) {
    if (pending_.empty()) return true;
    path_finder paths(roots);
    for (pending& p : pending_) {
        game_object* target = paths.find(p.path);
        std::string reason;
        if (!target)
            reason = "path \"" + std::string(p.path) + "\" resolves to nothing";
        else if (!p.bind(*target))
            reason = "path \"" + std::string(p.path) + "\" resolves to an object without a " +
                     std::string(p.needs_type ? type_name(*p.needs_type) : p.needs) + " component";
        else
            continue;
        const std::string_view object(labels_.data() + p.labels, p.object_size);
        const std::string_view field(object.data() + p.object_size, p.field_size);
        if (error_.empty()) error_ = error_line(file_, object_label(object), field, reason);
        return false;
    }
    pending_.clear();
    labels_.clear();
    return true;
}

void read_context::bind_pending_inside(game_object& object, std::string_view path, size_t first) {
    static const std::vector<game_object*> no_roots;
    path_finder paths(no_roots);
    size_t kept = first;
    for (size_t i = first; i < pending_.size(); ++i) {
        pending& p = pending_[i];
        const bool inside = !p.tried && p.path.starts_with(path) &&
                            (p.path.size() == path.size() || p.path[path.size()] == '/');
        if (inside) {
            game_object* target = paths.find_below(object, p.path, path.size() + 1);
            if (target && p.bind(*target)) continue;
            p.tried = true; // it fails the same way in resolve(), which says so in file order
        }
        if (kept != i) pending_[kept] = std::move(p);
        ++kept;
    }
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(kept), pending_.end());
}

// ---------------------------------------------------------------- the pieces

bool read_array(const scene_json& j, size_t& size, read_context& ctx) {
    if (!j.is_array()) return ctx.fail_expected("an array", j);
    size = j.size();
    return true;
}

bool read_path(const scene_json& j, std::string_view& out, read_context& ctx) {
    // Absolute, with no empty step: "/Root" or "/Root/Child".
    bool valid = j.is_string();
    if (valid) {
        const std::string_view path = j.string();
        valid = path.size() > 1 && path.front() == '/' && path.back() != '/' && path.find("//") == std::string::npos;
        if (valid) out = path;
    }
    return valid || ctx.fail_expected("a path like \"/Root/Child\"", j);
}

namespace field_detail {

// Why `j` names no value of `e` (nullptr: the enum is not registered); always false.
[[gnu::cold, gnu::noinline]] bool refuse_enum(const scene_json& j, const enum_type* e, read_context& ctx) {
    if (!e) return ctx.fail("the field's enum type is not registered");
    if (!j.is_string()) return ctx.fail_expected("a " + e->name + " name", j);
    std::string names;
    for (const enum_value& v : e->values) names += (names.empty() ? "" : ", ") + v.name;
    return ctx.fail("unknown " + e->name + " \"" + std::string(j.string()) + "\" (one of: " + names + ")");
}

bool read_enum(const scene_json& j, const std::type_info& type, std::int64_t& out, read_context& ctx) {
    const enum_type* e = ctx.find_enum(type);
    if (e && j.is_string()) {
        const std::string_view name = j.string();
        const std::uint32_t key = name_key(name);
        for (const enum_value& v : e->values)
            if (v.key == key && same_text(v.name, name)) {
                out = v.value;
                return true;
            }
    }
    return refuse_enum(j, e, ctx);
}

} // namespace field_detail

// ---------------------------------------------------------------- the readers

bool read_field(const scene_json& j, std::int32_t& out, read_context& ctx) {
    // Integers only (1.0 is a float), within 32 bits. The parser keeps non-negative
    // integers as unsigned and negative ones as signed.
    using limits = std::numeric_limits<std::int32_t>;
    bool fits = false;
    if (j.is_number_unsigned()) {
        fits = j.unsigned_integer() <= static_cast<std::uint64_t>(limits::max());
        if (fits) out = static_cast<std::int32_t>(j.unsigned_integer());
    } else if (j.is_number_integer()) {
        const auto v = j.signed_integer();
        fits = v >= limits::min() && v <= limits::max();
        if (fits) out = static_cast<std::int32_t>(v);
    }
    if (!fits) return ctx.fail_expected("a 32-bit integer", j);
    return true;
}

bool read_field(const scene_json& j, float& out, read_context& ctx) {
    if (!j.is_number()) return ctx.fail_expected("a number", j);
    return float_of(j, out) || ctx.fail(j.dump() + " is out of range for a float");
}

bool read_field(const scene_json& j, bool& out, read_context& ctx) {
    if (!j.is_boolean()) return ctx.fail_expected("true or false", j);
    out = j.boolean();
    return true;
}

bool read_field(const scene_json& j, std::string& out, read_context& ctx) {
    if (!j.is_string()) return ctx.fail_expected("a string", j);
    out = j.string();
    return true;
}

bool read_field(const scene_json& j, vec2& out, read_context& ctx) {
    float v[2];
    if (!read_numbers(j, v, 2, ctx)) return false;
    out = {v[0], v[1]};
    return true;
}

bool read_field(const scene_json& j, vec3& out, read_context& ctx) {
    float v[3];
    if (!read_numbers(j, v, 3, ctx)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}

bool read_field(const scene_json& j, game_object*& out, read_context& ctx) {
    std::string_view path;
    if (!read_path(j, path, ctx)) return false;
    const auto bind = [](game_object& target, void* field, const void* const*) {
        *static_cast<game_object**>(field) = &target;
        return true;
    };
    ctx.defer(path, {}, {bind, &out});
    return true;
}

bool read_field(const scene_json& j, const object_template*& out, read_context& ctx) {
    if (!j.is_string()) return ctx.fail_expected("a template name", j);
    const std::string_view name = j.string();
    out = ctx.find_template(name);
    return out || ctx.fail("unknown template \"" + std::string(name) + "\"");
}

bool read_field(const scene_json& j, callback& out, read_context& ctx) {
    if (!j.is_object()) return ctx.fail_expected("{\"object\": PATH, \"component\": TYPE, \"operation\": NAME}", j);
    for (const auto& [key, value] : j.members())
        if (std::find(std::begin(event_keys), std::end(event_keys), key) == std::end(event_keys)) {
            read_context::scope at(ctx, ".", key);
            return ctx.fail("unknown key");
        }
    std::string_view path;
    std::string names[2]; // type, operation
    for (size_t i = 0; i < 3; ++i) {
        read_context::scope at(ctx, ".", event_keys[i]);
        const auto value = j.find(event_keys[i]);
        if (!value) return ctx.fail("required");
        if (!(i == 0 ? read_path(*value, path, ctx) : read_field(*value, names[i - 1], ctx))) return false;
    }

    const component_type* type = nullptr;
    {
        read_context::scope at(ctx, ".component");
        type = ctx.require_type(names[0]);
        if (!type) return false;
    }
    const operation_entry* op = type->find_operation(names[1]);
    if (!op) {
        read_context::scope at(ctx, ".operation");
        return ctx.fail(type->name() + " has no operation \"" + names[1] + "\"");
    }
    read_context::scope at(ctx, ".object");
    const auto bind = [](game_object& target, void* field, const void* const* with) {
        component* c = static_cast<const component_type*>(with[0])->first_on(target);
        if (c) *static_cast<callback*>(field) = static_cast<const operation_entry*>(with[1])->bind(*c);
        return c != nullptr;
    };
    ctx.defer(path, type->name(), {bind, &out, {type, op}});
    return true;
}

} // namespace bl
