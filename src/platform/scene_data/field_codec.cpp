#include "platform/scene_data/field_codec.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "platform/scene_data/type_registry.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

// How a wrong value is shown in an error line: scalars as written, containers by kind.
std::string describe(const scene_json& j) {
    switch (j.type()) {
    case scene_json::value_t::string: return "a string";
    case scene_json::value_t::array: return "an array of " + std::to_string(j.size());
    case scene_json::value_t::object: return "an object";
    default: return j.dump();
    }
}

// A fixed number of numbers, as in [x, y, z].
bool read_numbers(const scene_json& j, float* out, size_t count, read_context& ctx) {
    if (!j.is_array() || j.size() != count)
        return ctx.fail_expected("an array of " + std::to_string(count) + " numbers", j);
    for (size_t i = 0; i < count; ++i) {
        auto at = ctx.element(i);
        if (!read_field(j[i], out[i], ctx)) return false;
    }
    return true;
}

// Every object a path can reach, by its path, so resolving the references of a scene is
// linear in its size. A path names the first object of each name at each step, so an object
// whose name an earlier sibling already has, and everything below it, cannot be reached;
// nor can a name that is empty or holds a '/'.
class path_index {
public:
    explicit path_index(const std::vector<game_object*>& roots) {
        std::unordered_set<std::string_view> seen;
        for (game_object* r : roots)
            if (reachable(r->name, seen)) add("/" + r->name, *r);
    }
    game_object* find(const std::string& path) const {
        auto it = by_path_.find(path);
        return it == by_path_.end() ? nullptr : it->second;
    }

private:
    void add(std::string path, game_object& o) {
        std::unordered_set<std::string_view> seen;
        for (game_object& c : o.children())
            if (reachable(c.name, seen)) add(path + "/" + c.name, c);
        by_path_.emplace(std::move(path), &o);
    }
    static bool reachable(std::string_view name, std::unordered_set<std::string_view>& seen) {
        return !name.empty() && name.find('/') == std::string_view::npos && seen.insert(name).second;
    }
    std::unordered_map<std::string, game_object*> by_path_;
};

// Object paths of deep trees and reasons that quote a value are long; past this they are cut.
constexpr size_t error_part_limit = 300;

// The keys of an event-list entry, in the order they are checked.
const std::string event_keys[] = {"object", "component", "operation"};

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

read_context::scope read_context::element(size_t index) {
    return scope(*this, "[" + std::to_string(index) + "]");
}

bool read_context::fail(std::string_view reason) {
    if (error_.empty()) error_ = error_line(file_, object_, field_, reason);
    return false;
}

bool read_context::fail_expected(std::string_view what, const scene_json& got) {
    return fail("expected " + std::string(what) + ", got " + describe(got));
}

const object_template* read_context::find_template(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second;
}

const component_type* read_context::require_type(std::string_view name) {
    const component_type* t = registry_.find_type(name);
    if (!t) fail("unknown component type \"" + std::string(name) + "\"");
    return t;
}

std::string read_context::type_name(std::type_index type) const {
    const component_type* t = registry_.find_type(type);
    return t ? t->name() : type.name();
}

void read_context::defer(std::string path, std::string needs, std::function<bool(game_object&)> bind) {
    pending_.push_back({object_, field_, std::move(path), std::move(needs), std::move(bind)});
}

bool read_context::resolve(const std::vector<game_object*>& roots) {
    if (pending_.empty()) return true;
    const path_index index(roots);
    for (pending& p : pending_) {
        game_object* target = index.find(p.path);
        std::string reason;
        if (!target)
            reason = "path \"" + p.path + "\" resolves to nothing";
        else if (!p.bind(*target))
            reason = "path \"" + p.path + "\" resolves to an object without a " + p.needs + " component";
        else
            continue;
        if (error_.empty()) error_ = error_line(file_, p.object, p.field, reason);
        return false;
    }
    pending_.clear();
    return true;
}

// ---------------------------------------------------------------- the pieces

bool read_array(const scene_json& j, size_t& size, read_context& ctx) {
    if (!j.is_array()) return ctx.fail_expected("an array", j);
    size = j.size();
    return true;
}

bool read_path(const scene_json& j, std::string& out, read_context& ctx) {
    // Absolute, with no empty step: "/Root" or "/Root/Child".
    bool valid = j.is_string();
    if (valid) {
        const auto& path = j.get_ref<const std::string&>();
        valid = path.size() > 1 && path.front() == '/' && path.back() != '/' && path.find("//") == std::string::npos;
        if (valid) out = path;
    }
    return valid || ctx.fail_expected("a path like \"/Root/Child\"", j);
}

namespace field_detail {

const scene_json& element(const scene_json& j, size_t index) { return j[index]; }

bool read_enum(const scene_json& j, std::type_index type, std::int64_t& out, read_context& ctx) {
    const enum_type* e = ctx.registry().find_enum(type);
    if (!e) return ctx.fail("the field's enum type is not registered");
    if (!j.is_string()) return ctx.fail_expected("a " + e->name + " name", j);
    const auto& name = j.get_ref<const std::string&>();
    std::string names;
    for (const auto& [value_name, value] : e->values) {
        if (value_name == name) {
            out = value;
            return true;
        }
        names += (names.empty() ? "" : ", ") + value_name;
    }
    return ctx.fail("unknown " + e->name + " \"" + name + "\" (one of: " + names + ")");
}

} // namespace field_detail

// ---------------------------------------------------------------- the readers

bool read_field(const scene_json& j, std::int32_t& out, read_context& ctx) {
    // Integers only (1.0 is a float), within 32 bits. The parser keeps non-negative
    // integers as unsigned and negative ones as signed.
    using limits = std::numeric_limits<std::int32_t>;
    bool fits = false;
    if (j.is_number_unsigned()) {
        fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(limits::max());
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        fits = v >= limits::min() && v <= limits::max();
    }
    if (!fits) return ctx.fail_expected("a 32-bit integer", j);
    out = static_cast<std::int32_t>(j.get<std::int64_t>());
    return true;
}

bool read_field(const scene_json& j, float& out, read_context& ctx) {
    if (!j.is_number()) return ctx.fail_expected("a number", j);
    const auto v = static_cast<float>(j.get<double>());
    if (!std::isfinite(v)) return ctx.fail(j.dump() + " is out of range for a float");
    out = v;
    return true;
}

bool read_field(const scene_json& j, bool& out, read_context& ctx) {
    if (!j.is_boolean()) return ctx.fail_expected("true or false", j);
    out = j.get<bool>();
    return true;
}

bool read_field(const scene_json& j, std::string& out, read_context& ctx) {
    if (!j.is_string()) return ctx.fail_expected("a string", j);
    out = j.get<std::string>();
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
    std::string path;
    if (!read_path(j, path, ctx)) return false;
    ctx.defer(std::move(path), {}, [&out](game_object& o) {
        out = &o;
        return true;
    });
    return true;
}

bool read_field(const scene_json& j, const object_template*& out, read_context& ctx) {
    if (!j.is_string()) return ctx.fail_expected("a template name", j);
    const auto& name = j.get_ref<const std::string&>();
    out = ctx.find_template(name);
    return out || ctx.fail("unknown template \"" + name + "\"");
}

bool read_field(const scene_json& j, callback& out, read_context& ctx) {
    if (!j.is_object()) return ctx.fail_expected("{\"object\": PATH, \"component\": TYPE, \"operation\": NAME}", j);
    for (const auto& [key, value] : j.items())
        if (std::find(std::begin(event_keys), std::end(event_keys), key) == std::end(event_keys)) {
            read_context::scope at(ctx, "." + key);
            return ctx.fail("unknown key");
        }
    std::string parts[3]; // path, type, operation
    for (size_t i = 0; i < 3; ++i) {
        read_context::scope at(ctx, "." + event_keys[i]);
        const auto it = j.find(event_keys[i]);
        if (it == j.end()) return ctx.fail("required");
        if (!(i == 0 ? read_path(*it, parts[i], ctx) : read_field(*it, parts[i], ctx))) return false;
    }

    const component_type* type = nullptr;
    {
        read_context::scope at(ctx, ".component");
        type = ctx.require_type(parts[1]);
        if (!type) return false;
    }
    const operation_entry* op = type->find_operation(parts[2]);
    if (!op) {
        read_context::scope at(ctx, ".operation");
        return ctx.fail(type->name() + " has no operation \"" + parts[2] + "\"");
    }
    read_context::scope at(ctx, ".object");
    ctx.defer(std::move(parts[0]), type->name(), [&out, type, op](game_object& o) {
        component* c = type->first_on(o);
        if (c) out = op->bind(*c);
        return c != nullptr;
    });
    return true;
}

} // namespace bl
