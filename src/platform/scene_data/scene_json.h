#pragma once
// The JSON reader of scene files: one pass over the text into a flat document, read through
// small value views.
//
// It accepts exactly the JSON that nlohmann's parser accepts (RFC 8259, strict UTF-8 inside
// strings, an optional UTF-8 byte order mark in front, and, like nlohmann, nothing read past
// a NUL byte that follows the value) and keeps what the scene readers rely
// on from it: integers that fit 64 bits stay integers (non-negative ones unsigned), other
// numbers are doubles rounded as strtod rounds them, and a key given twice in one object keeps
// its first place with the last value. Strings without escapes are views into the text, so
// the text must outlive the document; copy() makes a document of its own for what is kept.
// The text is a std::string, for the NUL byte that follows it: the parser stops there as at
// any other byte that is not JSON, instead of looking for the end at every byte (a temporary
// string would not outlive the document, so none is taken).
//
// The parser recurses once per array and object; a text nested deeper than the limit it is
// given stops at the bracket that goes too deep.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_data/name_match.h"

namespace bl {

class json_document;
class json_parser;

// One value of a document; a view, valid while the document lives.
class scene_json {
public:
    enum class kind : std::uint8_t { null, boolean, signed_integer, unsigned_integer, floating, string, array, object };

    kind type() const { return node_->type; }
    bool is_null() const { return type() == kind::null; }
    bool is_boolean() const { return type() == kind::boolean; }
    bool is_number() const { return type() >= kind::signed_integer && type() <= kind::floating; }
    bool is_number_integer() const { return type() == kind::signed_integer || type() == kind::unsigned_integer; }
    bool is_number_unsigned() const { return type() == kind::unsigned_integer; }
    bool is_string() const { return type() == kind::string; }
    bool is_array() const { return type() == kind::array; }
    bool is_object() const { return type() == kind::object; }

    bool boolean() const { return node_->boolean; }
    std::int64_t signed_integer() const { return node_->signed_integer; }
    std::uint64_t unsigned_integer() const { return node_->unsigned_integer; }
    // Any number, as a double.
    double number() const;
    std::string_view string() const;

    // Elements of an array, members of an object; 0 for anything else.
    std::size_t size() const { return is_array() || is_object() ? node_->size : 0; }
    // An array's element.
    scene_json operator[](std::size_t index) const;

    struct member;
    // An object's member, in the order of the text.
    member member_at(std::size_t index) const;
    // An object's members, for range-for.
    class member_range;
    member_range members() const;
    // The value of an object's key.
    std::optional<scene_json> find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key).has_value(); }

    // As nlohmann's compact dump writes it, for error lines.
    std::string dump() const;

private:
    friend class json_document;
    friend class json_parser;
    // Trivial, so that the parser moves a container's entries as one block of bytes; a node
    // made as node{} is a null.
    struct node {
        kind type;
        bool owned;         // a string held by the document, not a view of the text
        std::uint32_t size; // a string's bytes, an array's elements, an object's members
        union {
            bool boolean;
            std::int64_t signed_integer;
            std::uint64_t unsigned_integer;
            double floating;
            const char* text;
            std::size_t owned_at; // where an owned string starts in the document's own text
            std::size_t first;    // where an array's or object's entries start in the nodes
        };
    };
    scene_json(const json_document* doc, const node* n) : doc_(doc), node_(n) {}

    const json_document* doc_;
    const node* node_;
};

struct scene_json::member {
    std::string_view key;
    scene_json value;
};

class scene_json::member_range {
public:
    class iterator {
    public:
        iterator(scene_json object, std::size_t at) : object_(object), at_(at) {}
        member operator*() const { return object_.member_at(at_); }
        iterator& operator++() {
            ++at_;
            return *this;
        }
        bool operator!=(const iterator& other) const { return at_ != other.at_; }

    private:
        scene_json object_;
        std::size_t at_;
    };
    explicit member_range(scene_json object) : object_(object) {}
    iterator begin() const { return {object_, 0}; }
    iterator end() const { return {object_, object_.size()}; }

private:
    scene_json object_;
};

class json_document {
public:
    struct outcome {
        bool parsed = false;
        // Where an array or object opened past the nesting limit; then parsed is false.
        std::optional<std::size_t> too_deep_at;
    };
    // Parses `text`, which must outlive the document.
    static json_document parse(const std::string& text, std::size_t max_nesting, outcome& result);
    static json_document parse(std::string&& text, std::size_t max_nesting, outcome& result) = delete;
    // A document of its own holding a copy of `value`.
    static json_document copy(scene_json value);

    json_document() = default;
    json_document(json_document&&) = default;
    json_document& operator=(json_document&&) = default;

    // The document's value; only for a parsed or copied document.
    scene_json root() const { return {this, &nodes_.back()}; }

private:
    friend class scene_json;
    friend class json_parser;
    friend class json_reader;
    using node = scene_json::node;

    // Keeps `text` as the string `n`.
    void own(node& n, std::string_view text);
    std::string_view text_of(const node& n) const {
        return {n.owned ? owned_.data() + n.owned_at : n.text, n.size};
    }

    // Each array's elements side by side, each object's key and value nodes in pairs side by
    // side; a container comes after its entries, and the root is the last node.
    std::vector<node> nodes_;
    // Strings that are not plain views of the text: decoded escapes, or a copy's own text.
    std::string owned_;
};

// Reads a text piece by piece: the caller steps over the outer brackets, keys and commas
// itself and reads each value inside them into one document, which each value read replaces.
// A file of many large entries is so read one entry at a time, never standing whole as one
// document. The nesting limit counts from the text's root, the brackets stepped over
// included. Strings the reader decodes stay where they are for as long as the reader lives,
// so views of them (the keys, a value's strings) outlast the value they came from. A false
// next_is() or leave() leaves the reader past any space, to be read on; any other false or
// empty result says only that the text is not what was asked for, nothing of why
// (json_document::parse does).
class json_reader {
public:
    // Past a byte order mark; `text` must outlive the reader.
    json_reader(const std::string& text, std::size_t max_nesting);
    json_reader(std::string&& text, std::size_t max_nesting) = delete;
    ~json_reader();
    json_reader(const json_reader&) = delete;
    json_reader& operator=(const json_reader&) = delete;

    // Past space and `c` when `c` comes next.
    bool next_is(char c);
    // Into the array or object that opens next ('[' or '{'), and out of it past its close.
    bool enter(char bracket);
    bool leave(char bracket);
    // The string that comes next.
    std::optional<std::string_view> string();
    // The value that comes next, valid until the next value is read.
    std::optional<scene_json> value();
    // The object that comes next, as far as `key`: the value holds its members before that
    // key. When the key comes, `at_key` is set and the reader stands at the key's value,
    // still inside the object (leave('}') ends it); otherwise the value is the whole object.
    std::optional<scene_json> object_before(std::string_view key, bool& at_key);
    // Past space to the end of the text, or to a NUL byte (see json_document::parse).
    bool at_end();

private:
    json_document doc_;
    std::unique_ptr<json_parser> parser_;
};

inline std::string_view scene_json::string() const { return doc_->text_of(*node_); }

inline scene_json scene_json::operator[](std::size_t index) const {
    return {doc_, &doc_->nodes_[node_->first + index]};
}

inline scene_json::member scene_json::member_at(std::size_t index) const {
    const std::size_t at = node_->first + 2 * index;
    return {doc_->text_of(doc_->nodes_[at]), {doc_, &doc_->nodes_[at + 1]}};
}

inline scene_json::member_range scene_json::members() const { return member_range(*this); }

inline double scene_json::number() const {
    switch (type()) {
    case kind::signed_integer: return static_cast<double>(node_->signed_integer);
    case kind::unsigned_integer: return static_cast<double>(node_->unsigned_integer);
    case kind::floating: return node_->floating;
    default: return 0;
    }
}

// The loaders look up every object's name and every component's type here, which the
// game's files give first; keys are compared a word at a time, and the loop is always
// inlined (a call costs about as much as finding a first key).
[[gnu::always_inline]] inline std::optional<scene_json> scene_json::find(std::string_view key) const {
    for (std::size_t i = 0; i < size(); ++i) {
        const member m = member_at(i);
        if (same_text(m.key, key)) return m.value;
    }
    return std::nullopt;
}

} // namespace bl
