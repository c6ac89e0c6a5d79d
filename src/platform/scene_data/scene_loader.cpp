#include "platform/scene_data/scene_loader.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <nlohmann/json.hpp>

#include "platform/runtime/object_pool.h"
#include "platform/scene_data/json_nesting.h"
#include "platform/scene_data/name_match.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

// Where a text stops being JSON. The scene reader only says that it does; nlohmann's
// event-only parse, which accepts the same texts, finds the byte, so the error line names
// the same byte as it always has.
class syntax_error_finder final : public nlohmann::json_sax<nlohmann::ordered_json> {
public:
    size_t position = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(size_t chars_read, const std::string&, const nlohmann::detail::exception&) override {
        position = chars_read > 0 ? chars_read - 1 : 0; // the offending byte, counted from 0
        return false;
    }
};

std::string syntax_error(const std::string& text) {
    syntax_error_finder finder;
    nlohmann::ordered_json::sax_parse(text, &finder);
    const size_t at = std::min(finder.position, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "invalid JSON at byte " + std::to_string(at) + " (line " + std::to_string(line) + ", column " +
           std::to_string(column) + ")";
}

// Reads the whole file; on failure, why (for the error line's reason).
bool read_text(const std::string& path, std::string& text, std::string& why) {
    std::error_code ec;
    why = "cannot open the file";
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    // Checked before anything is allocated: a sparse file can claim a terabyte.
    if (size > max_scene_file_bytes) {
        why = "the file has " + std::to_string(size) + " bytes, more than the " +
              std::to_string(max_scene_file_bytes >> 20) + " MB a scene file may have";
        return false;
    }
    // One read of the whole file, through C's stdio: a C++ stream would link its locales into
    // the web build (some 30 KB of its download, gzipped).
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!in) return false;
    text.resize(static_cast<size_t>(size));
    return std::fread(text.data(), 1, text.size(), in.get()) == text.size();
}

std::string nesting_error(size_t at) {
    return "nested deeper than " + std::to_string(max_scene_nesting) + " arrays and objects (at byte " +
           std::to_string(at) + ")";
}

struct transform_key {
    std::string_view key;
    void (game_object::*set)(vec3);
};
constexpr transform_key transform_keys[] = {
    {"position", &game_object::set_local_position},
    {"rotation", &game_object::set_local_euler}, // Euler degrees
    {"scale", &game_object::set_local_scale},
};

// A name or a type name: a string, read as a view of the document.
bool read_name(const scene_json& j, std::string_view& out, read_context& ctx) {
    if (!j.is_string()) return ctx.fail_expected("a string", j);
    out = j.string();
    return true;
}

// The names of a list of objects read so far, to tell whether the next one is the first
// of its name: the one a path through that name leads to. Short lists are scanned; long ones
// (a course holds thousands) go into a table of open addressing, at most half full, whose
// free places are empty names (an object's name never is). The table keeps each name's hash
// beside it: growing it and passing other names then reads none of their text, which sits in
// objects spread over many megabytes.
class sibling_names {
public:
    void clear() {
        few_.clear();
        if (many_count_ > 0) std::fill(many_.begin(), many_.end(), entry{});
        many_count_ = 0;
    }
    // Adds `name`; false when an earlier one had it.
    bool add(std::string_view name) {
        if (few_.size() == narrow) return insert(name);
        for (std::string_view earlier : few_)
            if (same_text(earlier, name)) return false;
        few_.push_back(name);
        if (few_.size() == narrow)
            for (std::string_view n : few_) insert(n);
        return true;
    }

private:
    static constexpr size_t narrow = 16;

    struct entry {
        const char* text = nullptr;
        std::uint32_t size = 0; // 0: a free place
        std::uint32_t hash = 0;
        std::string_view name() const { return {text, size}; }
    };

    // Names are at most a scene file's size, which fits 32 bits.
    bool insert(std::string_view name) {
        return place({name.data(), static_cast<std::uint32_t>(name.size()),
                      static_cast<std::uint32_t>(std::hash<std::string_view>()(name))});
    }
    bool place(const entry& e) {
        if (2 * (many_count_ + 1) > many_.size()) grow();
        const size_t mask = many_.size() - 1;
        for (size_t i = e.hash & mask;; i = (i + 1) & mask) {
            entry& slot = many_[i];
            if (slot.size == 0) {
                slot = e;
                ++many_count_;
                return true;
            }
            if (slot.hash == e.hash && same_text(slot.name(), e.name())) return false;
        }
    }
    void grow() {
        std::vector<entry> old(std::max<size_t>(4 * narrow, 2 * many_.size()));
        old.swap(many_);
        many_count_ = 0;
        for (const entry& e : old)
            if (e.size != 0) place(e);
    }

    std::vector<std::string_view> few_;
    std::vector<entry> many_; // all of them, once there are `narrow`
    size_t many_count_ = 0;
};

// The path of the object being read, "" above the roots, a step at a time: a course adds
// and takes away one for each of its hundred thousand objects, which a string does through
// calls of its own. A view of it lasts until the next step is added.
class object_path {
public:
    std::string_view view() const { return {text_.data(), size_}; }
    size_t size() const { return size_; }
    void add_step(std::string_view name) {
        const size_t size = size_ + 1 + name.size();
        if (size > text_.size()) text_.resize(std::max(size, 2 * text_.size()));
        text_[size_] = '/';
        std::memcpy(text_.data() + size_ + 1, name.data(), name.size());
        size_ = size;
    }
    void cut_to(size_t size) { size_ = size; }

private:
    std::vector<char> text_;
    size_t size_ = 0;
};

// Reads one tree of objects (the scene's roots, or one template) into detached objects:
// constructing components runs no hook. References wait in the context until resolve(),
// but for those that lead into a finished object that their path is known to name: those
// are bound at once (read_context::bind_inside()).
class tree_reader {
public:
    tree_reader(const type_registry& registry, const template_table& templates, const std::string& file,
                std::string template_name)
        : ctx_(registry, templates, file) {
        ctx_.set_template(std::move(template_name));
    }

    read_context& context() { return ctx_; }

    // `list` and `index` name where the object sits in its parent ("objects" "[0]",
    // "children" "[2]"), for errors found before the object has a name.
    // An object whose children come apart from `j` (a file read as it comes) gives
    // `read_children`: once `j` is read, `read_children(state, object)` reads them with
    // read_object, while the object is open here, and says whether they could be read; `j`
    // is not looked at again. (A plain function and its state, not a template, so that the
    // web build holds one copy of this.)
    using children_reader = bool (*)(void* state, game_object& object);
    std::unique_ptr<game_object> read_object(const scene_json& j, std::string_view list, std::string_view index = {},
                                             children_reader read_children = nullptr, void* state = nullptr);

private:
    // Why `j` is no object with a name, for an object that is not; the error line.
    [[gnu::cold, gnu::noinline]] void refuse_object(const scene_json& j, std::string_view list, std::string_view index);
    bool read_key(game_object& o, std::string_view key, const scene_json& value);
    bool read_component(game_object& o, const scene_json& j, size_t index);

    // A list of objects being read (the roots, or an object's children): the names read
    // so far, and whether paths lead to the object that holds the list.
    struct list_state {
        sibling_names names;
        bool reachable = true;
    };

    // A type this file's components have, with the fields its last component gave, in
    // their order: the components of one type mostly give the same ones in the same order
    // (a course holds thousands alike), so each is found by comparing one name.
    struct known_type {
        std::uint32_t name_key = 0; // of its name
        const component_type* type = nullptr;
        std::array<const field_entry*, 8> fields{};
        // The field named `key`, the member at `at` of its component.
        const field_entry* field_at(size_t at, std::string_view key);
    };
    known_type* usual_type_of(const scene_json& j);
    // The type of component `j`, at `index` of its list; nullptr (with the error) when it
    // has none that can be placed.
    known_type* checked_type_of(const scene_json& j, size_t index);
    // The registered type of that name; nullptr (with the error) when there is none.
    known_type* known_type_of(std::string_view name);
    // Where the type of that name (and name_key()) is in known_, or the free place it goes to.
    size_t place_of(std::uint32_t key, std::string_view name) const;

    read_context ctx_;
    // By name_key(), in a table of open addressing at most half full, made when the first
    // component is read (many templates have none).
    std::vector<known_type> known_;
    size_t known_count_ = 0;
    known_type* last_usual_ = nullptr; // in known_, the type of the last usual component
    object_path path_;
    std::vector<list_state> lists_{1}; // the roots, then the children of each object being read
    size_t depth_ = 0;                 // of the object being read in lists_
};

std::unique_ptr<game_object> tree_reader::read_object(const scene_json& j, std::string_view list,
                                                      std::string_view index, children_reader read_children,
                                                      void* state) {
    const auto name_value = j.is_object() ? j.find("name") : std::nullopt;
    const std::string_view name = name_value && name_value->is_string() ? name_value->string() : std::string_view();
    if (name.empty() || name.find('/') != std::string_view::npos) {
        refuse_object(j, list, index);
        return nullptr;
    }

    auto object = std::make_unique<game_object>(name);
    const size_t parent_path = path_.size();
    path_.add_step(name);
    // Its path leads to it when it comes first of its name, and the same holds above it.
    const bool reachable = lists_[depth_].reachable && lists_[depth_].names.add(object->name);
    if (lists_.size() == depth_ + 1) lists_.emplace_back();
    lists_[depth_ + 1].names.clear();
    lists_[depth_ + 1].reachable = reachable;
    const size_t first_pending = ctx_.pending_count();
    ++depth_;
    ctx_.set_object(path_.view());
    for (const auto& [key, value] : j.members()) {
        ctx_.set_field(key);
        if (!read_key(*object, key, value)) return nullptr;
    }
    if (read_children && !read_children(state, *object)) return nullptr;
    --depth_;
    if (reachable) ctx_.bind_inside(*object, path_.view(), first_pending);
    path_.cut_to(parent_path);
    return object;
}

void tree_reader::refuse_object(const scene_json& j, std::string_view list, std::string_view index) {
    ctx_.set_object(path_.size() == 0 ? std::string_view("/") : path_.view());
    ctx_.set_field(list, index);
    if (!j.is_object()) {
        ctx_.fail_expected("an object", j);
        return;
    }
    ctx_.set_field(list, index, ".name");
    const auto name_value = j.find("name");
    std::string_view name;
    if (!name_value)
        ctx_.fail("required");
    else if (read_name(*name_value, name, ctx_))
        ctx_.fail("a name is not empty and has no '/'");
}

bool tree_reader::read_key(game_object& o, std::string_view key, const scene_json& value) {
    // The key's name_key() word tells which known key it can only be; the text says whether
    // it is that one.
    size_t count = 0;
    switch (name_key(key)) {
    case name_key("name"):
        if (same_text(key, "name")) return true;
        break;
    case name_key("tag"):
        if (same_text(key, "tag")) {
            std::string_view tag;
            if (!read_name(value, tag, ctx_)) return false;
            o.tag = tag;
            return true;
        }
        break;
    case name_key("active"):
        if (same_text(key, "active")) {
            bool active = true;
            if (!read_field(value, active, ctx_)) return false;
            o.set_active(active); // detached: only the flag changes
            return true;
        }
        break;
    case name_key("position"):
    case name_key("rotation"):
    case name_key("scale"):
        for (const transform_key& t : transform_keys)
            if (same_text(key, t.key)) {
                vec3 v;
                if (!read_field(value, v, ctx_)) return false;
                (o.*t.set)(v);
                return true;
            }
        break;
    case name_key("components"):
        if (same_text(key, "components")) {
            if (!read_array(value, count, ctx_)) return false;
            for (size_t i = 0; i < count; ++i)
                if (!read_component(o, value[i], i)) return false;
            return true;
        }
        break;
    case name_key("children"):
        if (same_text(key, "children")) {
            if (!read_array(value, count, ctx_)) return false;
            for (size_t i = 0; i < count; ++i) {
                auto child = read_object(value[i], "children", index_label(i).view());
                if (!child) return false;
                o.add_child(std::move(child)); // detached: nothing joins a world
            }
            ctx_.set_object(path_.view()); // the children's reading moved it, and the path too
            return true;
        }
        break;
    default: break;
    }
    return ctx_.fail("unknown key");
}

bool tree_reader::read_component(game_object& o, const scene_json& j, size_t index) {
    known_type* known = usual_type_of(j);
    if (!known) known = checked_type_of(j, index);
    if (!known) return false;

    component& c = known->type->create_on(o);
    ctx_.set_field(known->type->name(), ".");
    // In file order, so a later field can rely on an earlier one having been read. The type
    // is the one key that is no field; a key comes once in a document, so when the type
    // comes first, no other key is compared with it.
    const bool type_first = same_text(j.member_at(0).key, "type");
    for (size_t at = type_first ? 1 : 0; at < j.size(); ++at) {
        const auto [key, value] = j.member_at(at);
        if (!type_first && same_text(key, "type")) continue;
        ctx_.set_field_end(key);
        const field_entry* field = known->field_at(at, key);
        if (!field) return ctx_.fail("unknown field");
        if (!field->read(c, value, ctx_)) return false;
    }
    return true;
}

// The usual component, {"type": NAME, ...} of a type met before that can be placed, needs
// no label for error lines until its fields are read.
tree_reader::known_type* tree_reader::usual_type_of(const scene_json& j) {
    if (!j.is_object() || j.size() == 0) return nullptr;
    const auto [key, value] = j.member_at(0);
    if (!same_text(key, "type") || !value.is_string()) return nullptr;
    const std::string_view name = value.string();
    // Components of one type mostly come one after another (a course's looks).
    if (last_usual_ && same_text(last_usual_->type->name(), name)) return last_usual_;
    if (known_.empty()) return nullptr;
    known_type& known = known_[place_of(name_key(name), name)];
    if (!known.type || !known.type->placeable()) return nullptr;
    last_usual_ = &known;
    return &known;
}

tree_reader::known_type* tree_reader::checked_type_of(const scene_json& j, size_t index) {
    const index_label slot(index);
    ctx_.set_field("components", slot.view());
    if (!j.is_object()) {
        ctx_.fail_expected("an object", j);
        return nullptr;
    }
    ctx_.set_field("components", slot.view(), ".type");
    const auto type_value = j.find("type");
    std::string_view type_name;
    if (!type_value) {
        ctx_.fail("required");
        return nullptr;
    }
    if (!read_name(*type_value, type_name, ctx_)) return nullptr;
    known_type* known = known_type_of(type_name);
    if (known && !known->type->placeable()) {
        ctx_.fail(std::string(type_name) + " is abstract and cannot be placed on an object");
        return nullptr;
    }
    return known;
}

size_t tree_reader::place_of(std::uint32_t key, std::string_view name) const {
    if (known_.empty()) return 0;
    const size_t mask = known_.size() - 1;
    size_t i = name_slot(key, static_cast<unsigned>(std::countr_zero(known_.size())));
    while (known_[i].type && !(known_[i].name_key == key && same_text(known_[i].type->name(), name)))
        i = (i + 1) & mask;
    return i;
}

tree_reader::known_type* tree_reader::known_type_of(std::string_view name) {
    const std::uint32_t key = name_key(name);
    size_t i = place_of(key, name);
    if (!known_.empty() && known_[i].type) return &known_[i];
    const component_type* type = ctx_.require_type(name);
    if (!type) return nullptr;
    if (2 * (known_count_ + 1) > known_.size()) {
        last_usual_ = nullptr; // the table moves
        std::vector<known_type> old(std::max<size_t>(32, 2 * known_.size()));
        old.swap(known_);
        for (const known_type& k : old)
            if (k.type) known_[place_of(k.name_key, k.type->name())] = k;
        i = place_of(key, name);
    }
    ++known_count_;
    known_[i] = {key, type, {}};
    return &known_[i];
}

const field_entry* tree_reader::known_type::field_at(size_t at, std::string_view key) {
    if (at >= fields.size()) return type->find_field(key);
    const field_entry*& field = fields[at];
    // The same name is the same field: the first of that name, which find_field() gives.
    if (!field || !same_text(field->name, key)) field = type->find_field(key);
    return field;
}

// A template of a scene file: a copy of its part of the file, built afresh (and its
// references bound inside the new copy) on every build().
class file_template final : public object_template {
public:
    file_template(const type_registry& registry, std::shared_ptr<const template_table> table, std::string file,
                  std::string name, const scene_json& body)
        : registry_(registry), table_(std::move(table)), file_(std::move(file)), name_(std::move(name)),
          body_(json_document::copy(body)) {}

    // Checked when its file was loaded, so building it again cannot fail.
    std::unique_ptr<game_object> build() const override {
        std::string error;
        return build_checked(error);
    }

    std::unique_ptr<game_object> build_checked(std::string& error) const {
        tree_reader reader(registry_, *table_, file_, name_);
        auto root = reader.read_object(body_.root(), "templates.", name_);
        if (root && !reader.context().resolve({root.get()})) root.reset();
        if (!root) error = reader.context().error();
        return root;
    }

private:
    const type_registry& registry_;
    std::shared_ptr<const template_table> table_; // shared by the file's templates
    std::string file_;
    std::string name_;
    json_document body_;
};

// The parts of a file, all detached until the file has passed every check.
struct file_parts {
    std::shared_ptr<template_table> table = std::make_shared<template_table>();
    std::vector<std::unique_ptr<file_template>> templates;
    std::vector<std::unique_ptr<game_object>> roots;
    std::vector<game_object*> root_objects; // the same, for binding references among them
};

// The file's templates, not yet built.
bool read_templates(const type_registry& registry, const std::string& path, const scene_json& templates,
                    read_context& ctx, file_parts& parts) {
    ctx.set_field("templates");
    if (!templates.is_object()) return ctx.fail_expected("an object", templates);
    for (const auto& [name, body] : templates.members()) {
        parts.templates.push_back(std::make_unique<file_template>(registry, parts.table, path, std::string(name), body));
        (*parts.table)[std::string(name)] = parts.templates.back().get();
    }
    return true;
}

// One of the file's objects, read; false when it could not be.
bool keep_root(std::unique_ptr<game_object> root, file_parts& parts) {
    if (!root) return false;
    parts.root_objects.push_back(root.get());
    parts.roots.push_back(std::move(root));
    return true;
}

// The file's own keys, its templates (not yet built) and its objects, references bound.
bool read_parts(const type_registry& registry, const std::string& path, const scene_json& file, tree_reader& reader,
                file_parts& parts) {
    read_context& ctx = reader.context();
    ctx.set_object("/");
    ctx.set_field("-");
    if (!file.is_object()) return ctx.fail_expected("an object", file);
    for (const auto& [key, value] : file.members())
        if (key != "objects" && key != "templates") {
            ctx.set_field(key);
            return ctx.fail("unknown key");
        }

    // Templates first: the objects' template fields name them.
    if (const auto templates = file.find("templates"))
        if (!read_templates(registry, path, *templates, ctx, parts)) return false;

    if (const auto objects = file.find("objects")) {
        ctx.set_field("objects");
        size_t count = 0;
        if (!read_array(*objects, count, ctx)) return false;
        parts.roots.reserve(count);
        parts.root_objects.reserve(count);
        for (size_t i = 0; i < count; ++i)
            if (!keep_root(reader.read_object((*objects)[i], "objects", index_label(i).view()), parts)) return false;
    }
    return ctx.resolve(parts.root_objects);
}

// Each template is built once, so a fault inside one refuses the file now rather than when
// the game first uses it.
bool build_templates(const file_parts& parts, std::string& error) {
    for (const auto& t : parts.templates)
        if (!t->build_checked(error)) return false;
    return true;
}

bool read_file(const type_registry& registry, const std::string& path, const scene_json& file, file_parts& parts,
               std::string& error) {
    tree_reader reader(registry, *parts.table, path, {});
    if (!read_parts(registry, path, file, reader, parts)) {
        error = reader.context().error();
        return false;
    }
    return build_templates(parts, error);
}

// Steps through the array that comes next, reading each element with `element()`.
template <class Element> bool read_elements(json_reader& in, Element element) {
    if (!in.enter('[')) return false;
    if (in.leave(']')) return true;
    do {
        if (!element()) return false;
    } while (in.next_is(','));
    return in.leave(']');
}

// Where the children of an object read as it comes are read from, and the function that
// reads them (a tree_reader::children_reader), with the rest of the object after them.
struct children_source {
    json_reader& in;
    tree_reader& reader;
};
bool read_children_as_they_come(void* state, game_object& parent);

// The object that comes next, built as it comes: its keys before "children" are read into
// the reader's small document and built at once, then its children are read one by one.
// Only an object whose "children" come last is so read (the game's files write them last):
// it is then built in the order its whole document would build it. Where an object sits
// only labels error lines, and those come from the whole document, so it is not given.
std::unique_ptr<game_object> read_object_as_it_comes(json_reader& in, tree_reader& reader) {
    bool at_children = false;
    const auto head = in.object_before("children", at_children);
    if (!head) return nullptr;
    if (!at_children) return reader.read_object(*head, {});
    // The children are read while their parent is open in the tree reader, which keeps the
    // path they are read at.
    children_source children{in, reader};
    return reader.read_object(*head, {}, {}, &read_children_as_they_come, &children);
}

bool read_children_as_they_come(void* state, game_object& parent) {
    auto& source = *static_cast<children_source*>(state);
    return read_elements(source.in,
                         [&] {
                             auto child = read_object_as_it_comes(source.in, source.reader);
                             return child && parent.add_child(std::move(child));
                         }) &&
           source.in.leave('}');
}

// The usual file, {"templates": {...}, "objects": [...]} or one of the two, read as it comes:
// object by object (read_object_as_it_comes), so a long course never stands whole as one
// document (tens of megabytes of fresh memory for a few megabytes of text). When it succeeds
// the outcome is read_file's. Any other shape of file, and any fault at all, gives false, and
// the whole text is then read again as one document, which names the fault exactly (a syntax
// error further on wins over a fault found before it, and so on).
bool read_usual_file(const type_registry& registry, const std::string& path, const std::string& text,
                     file_parts& parts) {
    json_reader in(text, max_scene_nesting);
    tree_reader reader(registry, *parts.table, path, {});
    if (!in.enter('{')) return false;
    if (!in.leave('}')) {
        bool templates_may_come = true, objects_may_come = true;
        do {
            const auto key = in.string();
            if (!key || !in.next_is(':')) return false;
            if (*key == "templates" && templates_may_come) {
                templates_may_come = false;
                const auto templates = in.value();
                if (!templates || !read_templates(registry, path, *templates, reader.context(), parts)) return false;
            } else if (*key == "objects" && objects_may_come) {
                templates_may_come = objects_may_come = false;
                if (!read_elements(in, [&] { return keep_root(read_object_as_it_comes(in, reader), parts); }))
                    return false;
            } else {
                return false;
            }
        } while (in.next_is(','));
        if (!in.leave('}')) return false;
    }
    std::string error;
    return in.at_end() && reader.context().resolve(parts.root_objects) && build_templates(parts, error);
}

// Address space held while a file loads and given back when loading runs out of memory. Its
// pages are never touched, and it is mapped directly rather than taken from malloc, which
// under the sanitizers would prepare all of it. Builds without exceptions stop at the first
// failed allocation anyway, so they hold nothing.
class way_out_reserve {
public:
#if defined(__cpp_exceptions) && __has_include(<sys/mman.h>)
    way_out_reserve() : block_(mmap(nullptr, bytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0)) {}
    ~way_out_reserve() {
        if (block_ != MAP_FAILED) munmap(block_, bytes);
    }
    way_out_reserve(const way_out_reserve&) = delete;
    way_out_reserve& operator=(const way_out_reserve&) = delete;

private:
    // Taking apart a tree of 64 MB of tiny values needs about this much at its largest.
    static constexpr size_t bytes = size_t{128} << 20;
    void* block_;
#endif
};

// Runs `step`; false when it ran out of memory. A file within the size limit can still ask
// for more memory than there is (a few megabytes of tiny objects each become a whole game
// object); that is this file's refusal, not the end of the program. Without exceptions (the
// web build) an allocation that fails ends the program.
template <class Step> bool within_memory(Step step) {
#if defined(__cpp_exceptions)
    try {
        step();
    } catch (const std::bad_alloc&) {
        return false;
    }
#else
    step();
#endif
    return true;
}

// The scene of a file's parts that passed every check.
std::unique_ptr<scene> scene_of(const std::string& path, file_parts& parts) {
    auto s = std::make_unique<scene>(std::filesystem::path(path).stem().string());
    for (auto& r : parts.roots) s->add_root(std::move(r));
    for (auto& t : parts.templates) s->adopt_template(std::move(t));
    return s;
}

// The usual file read as it comes (read_usual_file); nullptr leaves it to read_whole_text,
// running out of memory too: the whole text may be refused for a fault before it gets so far.
std::unique_ptr<scene> read_usual_text(const type_registry& registry, const std::string& path,
                                       const std::string& text) {
    std::unique_ptr<scene> s;
    within_memory([&] {
        [[maybe_unused]] const way_out_reserve reserve;
        file_parts parts;
        if (read_usual_file(registry, path, text, parts)) s = scene_of(path, parts);
    });
    return s;
}

// Any file, read whole as one document: its scene, or the error line it is refused with.
std::unique_ptr<scene> read_whole_text(const type_registry& registry, const std::string& path,
                                       const std::string& text, std::string& error) {
    // The parsed document lives here, and the way-out block is declared after it: when
    // loading runs out of memory, unwinding gives the block back first, so that taking the
    // half-built objects apart can finish.
    json_document::outcome parsed;
    const json_document file = json_document::parse(text, max_scene_nesting, parsed);
    if (parsed.too_deep_at) {
        error = error_line(path, "/", "-", nesting_error(*parsed.too_deep_at));
        return nullptr;
    }
    if (!parsed.parsed) {
        error = error_line(path, "/", "-", syntax_error(text));
        return nullptr;
    }
    [[maybe_unused]] const way_out_reserve reserve;
    file_parts parts;
    if (!read_file(registry, path, file.root(), parts, error)) return nullptr;
    return scene_of(path, parts);
}

// From a text of this size on, the objects it makes are megabytes of fresh memory (about
// twice the text's bytes), which a helper thread faults in ahead of them. Every shipped level
// is far shorter.
constexpr size_t warm_pool_from_bytes = size_t{1} << 20;

std::unique_ptr<scene> read_scene_text(const type_registry& registry, const std::string& path, const std::string& text,
                                       std::string& error) {
    std::optional<object_pool::warming> warm;
    if (text.size() >= warm_pool_from_bytes) warm.emplace();
    if (auto s = read_usual_text(registry, path, text)) return s;
    return read_whole_text(registry, path, text, error);
}

// Runs one load step; running out of memory is the file's error line.
template <class Step>
std::unique_ptr<scene> guarded(const std::string& path, std::string& error, Step step) {
    std::unique_ptr<scene> s;
    if (!within_memory([&] { s = step(); })) error = error_line(path, "/", "-", "out of memory while loading the file");
    return s;
}

} // namespace

std::unique_ptr<scene> load_scene_file(const type_registry& registry, const std::string& path, std::string& error) {
    return guarded(path, error, [&]() -> std::unique_ptr<scene> {
        std::string text, why;
        if (!read_text(path, text, why)) {
            error = error_line(path, "/", "-", why);
            return nullptr;
        }
        return read_scene_text(registry, path, text, error);
    });
}

std::unique_ptr<scene> load_scene_text(const type_registry& registry, const std::string& path,
                                       const std::string& text, std::string& error) {
    return guarded(path, error, [&] { return read_scene_text(registry, path, text, error); });
}

std::unique_ptr<scene> load_usual_scene_text(const type_registry& registry, const std::string& path,
                                             const std::string& text) {
    return read_usual_text(registry, path, text);
}

std::unique_ptr<scene> load_whole_scene_text(const type_registry& registry, const std::string& path,
                                             const std::string& text, std::string& error) {
    return guarded(path, error, [&] { return read_whole_text(registry, path, text, error); });
}

std::unique_ptr<scene> scene_file_source::build_scene(std::string_view name, std::string& error) {
    // The world refuses such names already; this builds a file path from it, so check again.
    if (!is_identifier(name)) {
        error = "Cannot load scene " + quoted_printable(name) + ": scene names are letters, digits and '_' only";
        return nullptr;
    }
    return load_scene_file(registry_, (std::filesystem::path(directory_) / (std::string(name) + ".json")).string(),
                           error);
}

} // namespace bl
