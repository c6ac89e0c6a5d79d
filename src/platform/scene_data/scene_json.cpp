#include "platform/scene_data/scene_json.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/scene_data/json_nesting.h"
#include "platform/scene_data/name_match.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void append_utf8(std::string& out, std::uint32_t code_point) {
    if (code_point < 0x80) {
        out += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        out += static_cast<char>(0xC0 | (code_point >> 6));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += static_cast<char>(0xE0 | (code_point >> 12));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code_point >> 18));
        out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

// Powers of ten a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

nlohmann::ordered_json to_nlohmann(scene_json v) {
    switch (v.type()) {
    case scene_json::kind::null: return nullptr;
    case scene_json::kind::boolean: return v.boolean();
    case scene_json::kind::signed_integer: return v.signed_integer();
    case scene_json::kind::unsigned_integer: return v.unsigned_integer();
    case scene_json::kind::floating: return v.number();
    case scene_json::kind::string: return std::string(v.string());
    case scene_json::kind::array: {
        nlohmann::ordered_json out = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < v.size(); ++i) out.push_back(to_nlohmann(v[i]));
        return out;
    }
    case scene_json::kind::object: {
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        for (const auto& [key, value] : v.members()) out[std::string(key)] = to_nlohmann(value);
        return out;
    }
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- the parser

// Recursive descent over the text. The readers of the parts of a value take the position to
// read from and give the position past what they read, or nullptr where the text is not JSON:
// the cursor so stays in a register, never stored between two bytes, and at_ is only the
// reader's position between the values it is asked for.
//
// The text is a std::string, so a NUL byte follows its last one. No part of JSON is a NUL
// byte, and nlohmann reads one as the end of the input: the readers stop at the one past the
// end as at any byte that is not what they look for, and only those that read several bytes
// at once (a string's scan, a literal, a UTF-8 sequence) look where the text ends.
class json_parser {
public:
    json_parser(const std::string& text, std::size_t max_nesting, json_document& doc)
        : at_(text.data()), end_(text.data() + text.size()), begin_(text.data()), max_nesting_(max_nesting), doc_(doc) {}

    // Past a byte order mark. A text too long for the nodes' 32-bit sizes (of strings, and
    // of containers' entries) is refused: nothing of it is read.
    bool begin() {
        if (static_cast<std::uint64_t>(end_ - begin_) >= std::numeric_limits<std::uint32_t>::max()) {
            at_ = end_;
            return false;
        }
        if (end_ - at_ >= 3 && std::memcmp(at_, "\xEF\xBB\xBF", 3) == 0) at_ += 3;
        return true;
    }
    bool parse_document() { return begin() && lone_value() && at_end(); }
    std::optional<std::size_t> too_deep_at() const { return too_deep_at_; }

    // The next value, as the whole of the document.
    bool lone_value() {
        start_document();
        return moved_to(value(at_)) && end_document();
    }
    // The next object as far as the key `stop`, as the whole of the document (see
    // json_reader::object_before).
    bool lone_object_before(std::string_view stop, bool& stopped) {
        start_document();
        const char* p = skip_space(at_);
        return *p == '{' && moved_to(object(p, &stop, &stopped)) && end_document();
    }
    // The next string, left on no stack.
    std::optional<std::string_view> lone_string() {
        const char* p = skip_space(at_);
        if (*p != '"' || !moved_to(string(p))) return std::nullopt;
        return doc_.text_of(*--top_);
    }
    bool enter(char bracket) {
        const char* p = skip_space(at_);
        return *p == bracket && moved_to(open(p));
    }
    bool leave(char bracket) {
        if (!next_is(bracket)) return false;
        --depth_;
        return true;
    }
    // nlohmann reads a NUL byte as the end of the input, so whatever follows one is not read.
    bool at_end() {
        at_ = skip_space(at_);
        return *at_ == '\0';
    }
    bool next_is(char c) {
        at_ = skip_space(at_);
        return *at_ == c && moved_to(at_ + 1);
    }

private:
    using node = scene_json::node;
    using kind = scene_json::kind;

    // The reader stands at `p` unless the text was not JSON there (p is null); a value that is
    // not JSON leaves it where the value would have started.
    bool moved_to(const char* p) {
        if (!p) return false;
        at_ = p;
        return true;
    }

    // Past JSON's four spaces; any byte above ' ' is none of them.
    const char* skip_space(const char* p) const {
        while (static_cast<unsigned char>(*p) <= ' ' && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) ++p;
        return p;
    }
    // Where `c` comes next past space, or nullptr. A compact text has no space, so `c` is
    // looked for first.
    const char* at(const char* p, char c) const {
        if (*p == c) return p;
        p = skip_space(p);
        return *p == c ? p : nullptr;
    }
    // Past space and `c` when `c` comes next.
    const char* past(const char* p, char c) const {
        p = at(p, c);
        return p ? p + 1 : nullptr;
    }

    // ------------------------------------------------------------ the stack

    // A value read is a node on the stack until its array or object is complete. The stack's
    // nodes are all of stack_ (it grows by doubling); those below top_ are in use.
    node& push(kind type) {
        if (top_ == stack_end_) grow_stack();
        node& n = *top_++;
        n.type = type;
        n.owned = false;
        n.size = 0;
        return n;
    }
    void grow_stack() {
        const std::size_t used = stack_size();
        stack_.resize(std::max<std::size_t>(64, 2 * stack_.size()));
        top_ = stack_.data() + used;
        stack_end_ = stack_.data() + stack_.size();
    }
    std::size_t stack_size() const { return static_cast<std::size_t>(top_ - stack_.data()); }

    void start_document() {
        doc_.nodes_.clear();
        top_ = stack_.data();
    }
    // The value read is the document's root.
    bool end_document() {
        doc_.nodes_.push_back(*--top_);
        return true;
    }

    // ------------------------------------------------------------ values

    // Reads one value onto the stack.
    const char* value(const char* p) {
        p = skip_space(p);
        switch (*p) {
        case '"': return string(p);
        case '{': return object(p);
        case '[': return array(p);
        case 't': push(kind::boolean).boolean = true; return literal(p, "true");
        case 'f': push(kind::boolean).boolean = false; return literal(p, "false");
        case 'n': push(kind::null); return literal(p, "null");
        default: return number(p);
        }
    }

    // An array's element or an object member's value. Most are numbers, strings, arrays and
    // objects that follow without space, read here without value()'s saving of registers and
    // second dispatch; value() steps over any space. Always inlined into the loops of arrays
    // and objects: a call would cost about what it saves.
    [[gnu::always_inline]] const char* entry(const char* p) {
        if (*p == '"') return string(p);
        if (*p == '-' || is_digit(*p)) return number(p);
        if (*p == '[') return array(p);
        if (*p == '{') return object(p);
        return value(p);
    }

    const char* literal(const char* p, std::string_view word) const {
        if (static_cast<std::size_t>(end_ - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
            return nullptr;
        return p + word.size();
    }

    // ------------------------------------------------------------ arrays and objects

    const char* open(const char* p) {
        if (++depth_ > max_nesting_) {
            too_deep_at_ = static_cast<std::size_t>(p - begin_);
            return nullptr;
        }
        return p + 1;
    }
    // The entries gathered on the stack since `base` move to the document, side by side (the
    // node is trivial, so they move as one block of bytes), and the container of `size`
    // elements or members takes their place on the stack.
    void close(kind type, std::size_t base, std::size_t size) {
        node* const entries = stack_.data() + base;
        const std::size_t first = doc_.nodes_.size();
        doc_.nodes_.insert(doc_.nodes_.end(), entries, top_);
        top_ = entries;
        node& container = push(type);
        container.first = first;
        container.size = static_cast<std::uint32_t>(size);
    }

    // Whether the next byte past space closes the container (past it), or a comma leads to
    // another entry (past it); anything else is not JSON (nullptr).
    const char* after_entry(const char* p, char bracket, bool& closed) const {
        if (*p == ',') return p + 1;
        p = skip_space(p);
        closed = *p == bracket;
        return closed || *p == ',' ? p + 1 : nullptr;
    }

    const char* array(const char* p) {
        if (!(p = open(p))) return nullptr;
        const std::size_t base = stack_size();
        if (const char* empty = past(p, ']')) {
            p = empty;
        } else {
            for (bool closed = false; !closed;)
                if (!(p = entry(p)) || !(p = after_entry(p, ']', closed))) return nullptr;
        }
        close(kind::array, base, stack_size() - base);
        --depth_;
        return p;
    }

    // An object; given `stop`, only its members before that key, and when the key comes
    // (`stopped`) the object stays open with the text read up to the key's value.
    const char* object(const char* p, const std::string_view* stop = nullptr, bool* stopped = nullptr) {
        if (!(p = open(p))) return nullptr;
        const std::size_t base = stack_size();
        if (const char* empty = past(p, '}')) {
            p = empty;
        } else {
            member_index members;
            std::uint64_t key_marks = 0;
            std::size_t read = 0; // members, a repeated key's included
            for (bool closed = false; !closed; ++read) {
                if (!(p = at(p, '"')) || !(p = string(p)) || !(p = past(p, ':'))) return nullptr;
                // The key's text stays put: a view of the text, or of decoded text that has
                // room for the whole text from its first string on.
                const std::string_view name = doc_.text_of(top_[-1]);
                if (stop && same_text(name, *stop)) {
                    --top_;
                    close(kind::object, base, (stack_size() - base) / 2);
                    *stopped = true;
                    return p;
                }
                // Marked before the value is read, so that only the mark waits for it.
                const std::uint64_t mark = key_mark(name);
                const bool maybe_again = (key_marks & mark) != 0;
                key_marks |= mark;
                if (!(p = entry(p))) return nullptr;
                if (maybe_again || read >= members_scanned) add_member(base, members, maybe_again);
                if (!(p = after_entry(p, '}', closed))) return nullptr;
            }
        }
        close(kind::object, base, (stack_size() - base) / 2);
        --depth_;
        return p;
    }

    // A key given again keeps its first place and takes the later value. Small objects look
    // back over their keys; large ones keep a map, so a huge object stays linear.
    using member_index = std::unique_ptr<std::unordered_map<std::string_view, std::size_t>>;
    static constexpr std::size_t members_scanned = 16;

    std::string_view key_at(std::size_t slot) const { return doc_.text_of(stack_[slot]); }
    // A bit for a key's length and first byte: `key_marks` has those of an object's keys so
    // far, and a key whose bit is not set yet cannot have come before.
    static std::uint64_t key_mark(std::string_view name) {
        return std::uint64_t{1} << ((name.size() + (name.empty() ? 0u : static_cast<unsigned char>(name[0]))) % 64);
    }
    // The member just read is the key and the value on top of the stack, and its key may have
    // come before, or the object is large.
    void add_member(std::size_t base, member_index& members, bool maybe_again) {
        const std::size_t key = stack_size() - 2;
        const std::string_view name = key_at(key);
        if (!members && key - base < 2 * members_scanned) {
            for (std::size_t i = base; maybe_again && i < key; i += 2)
                if (same_text(key_at(i), name)) {
                    replace_value(i);
                    return;
                }
        } else {
            if (!members) {
                members = std::make_unique<std::unordered_map<std::string_view, std::size_t>>();
                for (std::size_t i = base; i < key; i += 2) members->emplace(key_at(i), i);
            }
            const auto [it, added] = members->emplace(name, key);
            if (!added) replace_value(it->second);
        }
    }
    // The earlier member at `earlier` takes the value just read, and the repeated key goes.
    void replace_value(std::size_t earlier) {
        stack_[earlier + 1] = top_[-1];
        top_ -= 2;
    }

    // ------------------------------------------------------------ strings

    // The string whose opening quote is at `p`. Most strings have no escape and are views of
    // the text, often of printable ASCII alone, read here; the others are decoded into the
    // document's own storage.
    const char* string(const char* p) {
        const char* const start = p + 1;
        p = plain_run_end(start);
        if (*p == '"') return plain_string(start, p);
        return string_past_plain_run(start, p);
    }
    // The string that starts at `start`, from its first byte at `p` that is not printable
    // ASCII; out of line, so that the usual string saves no registers for it.
    [[gnu::noinline]] const char* string_past_plain_run(const char* start, const char* p) {
        for (;;) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') return plain_string(start, p);
            if (c == '\\') return escaped_string(push(kind::string), start, p);
            if (c < 0x20 || !(p = utf8_sequence(p))) return nullptr;
            p = plain_run_end(p);
        }
    }
    // The string from `start` to its closing quote at `close`, as a view of the text.
    const char* plain_string(const char* start, const char* close) {
        node& n = push(kind::string);
        n.text = start;
        n.size = static_cast<std::uint32_t>(close - start);
        return close + 1;
    }

    // Where the bytes from `p` on that stand for themselves in a string (printable ASCII but
    // '"' and '\\') end, read eight at a time where it can.
    const char* plain_run_end(const char* p) const {
        static_assert(std::endian::native == std::endian::little, "the first stop is the lowest byte");
#if defined(__SSE2__)
        // Sixteen at a time: as signed bytes, the controls and every byte from 0x80 up are
        // those below ' '.
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), space = _mm_set1_epi8(' ');
        while (end_ - p >= 16) {
            const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(sixteen, quote), _mm_cmpeq_epi8(sixteen, backslash));
            const __m128i stops = _mm_or_si128(ends, _mm_cmplt_epi8(sixteen, space));
            if (const int marks = _mm_movemask_epi8(stops)) return p + std::countr_zero(static_cast<unsigned>(marks));
            p += 16;
        }
#endif
        constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
        const auto zero_bytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
        while (end_ - p >= 8) {
            std::uint64_t eight = 0;
            std::memcpy(&eight, p, 8);
            // Each kind of stop marks its byte's high bit; borrows may mark bytes after a
            // true stop, never one before it, so the lowest mark is the first stop.
            const std::uint64_t stops = zero_bytes(eight ^ (ones * '"')) | zero_bytes(eight ^ (ones * '\\')) |
                                        ((eight - ones * 0x20) & ~eight & highs) | (eight & highs);
            if (stops != 0) return p + std::countr_zero(stops) / 8;
            p += 8;
        }
        while (*p != '"' && *p != '\\' && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80)
            ++p;
        return p;
    }

    // The rest of the string `n` that starts at `start`, from its first escape at `p`.
    [[gnu::noinline]] const char* escaped_string(node& n, const char* start, const char* p) {
        // Decoded text is never longer than its source, so room for the whole text keeps the
        // document's own text in place, and with it the keys a large object's map looks at.
        const auto text_size = static_cast<std::size_t>(end_ - begin_);
        if (doc_.owned_.capacity() < text_size) doc_.owned_.reserve(text_size);
        decoded_.assign(start, p);
        for (;;) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                doc_.own(n, decoded_);
                return p + 1;
            }
            if (c < 0x20) return nullptr;
            const char* const from = p;
            if (c == '\\') {
                if (!(p = escape(p))) return nullptr;
            } else {
                if (!(p = c < 0x80 ? p + 1 : utf8_sequence(p))) return nullptr;
                decoded_.append(from, p);
            }
        }
    }

    // The escape at `p` (its backslash), decoded.
    const char* escape(const char* p) {
        if (++p == end_) return nullptr;
        switch (*p++) {
        case '"': decoded_ += '"'; return p;
        case '\\': decoded_ += '\\'; return p;
        case '/': decoded_ += '/'; return p;
        case 'b': decoded_ += '\b'; return p;
        case 'f': decoded_ += '\f'; return p;
        case 'n': decoded_ += '\n'; return p;
        case 'r': decoded_ += '\r'; return p;
        case 't': decoded_ += '\t'; return p;
        case 'u': break;
        default: return nullptr;
        }
        std::uint32_t code_point = 0;
        if (!(p = hex4(p, code_point))) return nullptr;
        if (code_point >= 0xDC00 && code_point <= 0xDFFF) return nullptr; // a low surrogate alone
        if (code_point >= 0xD800 && code_point <= 0xDBFF) {
            // A high surrogate takes the low one that must follow.
            std::uint32_t low = 0;
            if (end_ - p < 2 || p[0] != '\\' || p[1] != 'u') return nullptr;
            if (!(p = hex4(p + 2, low)) || low < 0xDC00 || low > 0xDFFF) return nullptr;
            code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(decoded_, code_point);
        return p;
    }

    const char* hex4(const char* p, std::uint32_t& out) const {
        if (end_ - p < 4) return nullptr;
        for (int i = 0; i < 4; ++i) {
            const int d = hex_digit(*p++);
            if (d < 0) return nullptr;
            out = out * 16 + static_cast<std::uint32_t>(d);
        }
        return p;
    }

    // Past one UTF-8 sequence, as nlohmann checks it in strings.
    const char* utf8_sequence(const char* p) const {
        const std::size_t length = utf8_sequence_length({p, static_cast<std::size_t>(end_ - p)});
        return length != 0 ? p + length : nullptr;
    }

    // ------------------------------------------------------------ numbers

    // The digits of a number, gathered as they are read: up to 19 significant ones, exactly.
    struct decimal {
        std::uint64_t digits = 0;
        int significant = 0;
        int exponent = 0; // of ten, applied to the digits
        bool exact = true;  // no significant digit was left out
    };
    // Reads digits (at least one); `fraction` digits lower the exponent.
    const char* gather(const char* p, decimal& d, bool fraction) const {
        if (!is_digit(*p)) return nullptr;
        for (; is_digit(*p); ++p) {
            const auto digit = static_cast<std::uint64_t>(*p - '0');
            if (d.significant == 19) {
                d.exact = d.exact && digit == 0;
                d.exponent += fraction ? 0 : 1;
                continue;
            }
            d.exponent -= fraction ? 1 : 0;
            if (d.digits == 0 && digit == 0) continue; // a leading zero
            d.digits = d.digits * 10 + digit;
            ++d.significant;
        }
        return p;
    }

    // Past the digits at `p`, each added to `digits` (a byte below '0' wraps past 9).
    static const char* more_digits(const char* p, std::uint64_t& digits) {
        for (std::uint64_t digit; (digit = static_cast<unsigned char>(*p) - std::uint64_t{'0'}) <= 9; ++p)
            digits = digits * 10 + digit;
        return p;
    }

    const char* number(const char* p) {
        if (const char* past_short = short_number(p)) return past_short;
        return any_number(p);
    }

    // The usual number, read in one go: at most 15 digits, maybe a fraction, no exponent. Its
    // digits fit a double exactly, and so does the power of ten that divides them, so one
    // rounding gives the value strtod gives. Anything else (nullptr) is left to any_number().
    const char* short_number(const char* p) {
        const bool negative = *p == '-';
        if (negative) ++p;
        const char* whole = p;
        std::uint64_t digits = 0;
        // A leading zero stands alone: a digit after it is where the number ends, which what
        // comes after a value then refuses.
        if (*p == '0')
            ++p;
        else
            p = more_digits(p, digits);
        const std::ptrdiff_t whole_digits = p - whole;
        if (whole_digits == 0) return nullptr;
        std::ptrdiff_t fraction_digits = 0;
        if (*p == '.') {
            const char* fraction = ++p;
            p = more_digits(p, digits);
            fraction_digits = p - fraction;
            if (fraction_digits == 0) return nullptr;
        }
        if (whole_digits + fraction_digits > 15 || *p == 'e' || *p == 'E') return nullptr;
        node& n = push(kind::floating);
        if (fraction_digits == 0) return fitting_integer(digits, negative, n) ? p : nullptr;
        const double v = static_cast<double>(digits) / exact_powers_of_ten[fraction_digits];
        n.floating = negative ? -v : v;
        return p;
    }

    const char* any_number(const char* p) {
        const char* start = p;
        const bool negative = *p == '-';
        if (negative) ++p;
        decimal d;
        if (*p == '0')
            ++p; // a leading zero stands alone; a digit after it ends the number
        else if (!(p = gather(p, d, false)))
            return nullptr;
        bool integral = true;
        if (*p == '.') {
            if (!(p = gather(p + 1, d, true))) return nullptr;
            integral = false;
        }
        int written_exponent = 0;
        if (*p == 'e' || *p == 'E') {
            ++p;
            const bool down = *p == '-';
            if (*p == '+' || *p == '-') ++p;
            if (!is_digit(*p)) return nullptr;
            for (; is_digit(*p); ++p) written_exponent = std::min(written_exponent * 10 + (*p - '0'), 100000);
            if (down) written_exponent = -written_exponent;
            integral = false;
        }
        const std::string_view token(start, static_cast<std::size_t>(p - start));
        node& n = push(kind::floating);
        if (integral && (d.exact && d.exponent == 0 ? fitting_integer(d.digits, negative, n)
                                                    : long_integer(token, negative, n)))
            return p;
        d.exponent += written_exponent;
        const auto exact = exact_double(d);
        const double v = exact ? (negative ? -*exact : *exact) : nearest_double(token);
        n.type = kind::floating;
        n.floating = v;
        // A number too large for a double is refused, as nlohmann refuses it.
        return std::isfinite(v) ? p : nullptr;
    }

    // An integer that fits: unsigned when not negative, signed when it is.
    static bool fitting_integer(std::uint64_t magnitude, bool negative, node& out) {
        if (!negative) {
            out.type = kind::unsigned_integer;
            out.unsigned_integer = magnitude;
            return true;
        }
        constexpr std::uint64_t most_negative = std::uint64_t{1} << 63;
        if (magnitude > most_negative) return false;
        out.type = kind::signed_integer;
        out.signed_integer = magnitude == most_negative ? std::numeric_limits<std::int64_t>::min()
                                                        : -static_cast<std::int64_t>(magnitude);
        return true;
    }

    // An integer token of more than 19 digits.
    static bool long_integer(std::string_view token, bool negative, node& out) {
        std::uint64_t magnitude = 0;
        for (const char c : token.substr(negative ? 1 : 0)) {
            const auto d = static_cast<std::uint64_t>(c - '0');
            if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) return false;
            magnitude = magnitude * 10 + d;
        }
        return fitting_integer(magnitude, negative, out);
    }

    // The magnitude of a decimal, when one rounding gives it exactly: digits that fit a
    // double's 53 bits times or divided by an exact power of ten (then it is the value strtod
    // gives, which rounds correctly).
    static std::optional<double> exact_double(const decimal& d) {
        if (d.digits == 0) return d.exact ? std::optional<double>(0.0) : std::nullopt;
        if (!d.exact || d.digits > (std::uint64_t{1} << 53) || d.exponent < -22 || d.exponent > 22) return std::nullopt;
        const auto v = static_cast<double>(d.digits);
        return d.exponent < 0 ? v / exact_powers_of_ten[-d.exponent] : v * exact_powers_of_ten[d.exponent];
    }

    // The double nearest to the token, as strtod rounds it (correctly, as from_chars does).
    double nearest_double(std::string_view token) {
#if defined(__cpp_lib_to_chars)
        double v = 0;
        if (std::from_chars(token.data(), token.data() + token.size(), v).ec == std::errc()) return v;
#endif
        // Out of range (strtod gives the infinity or the tiny value), or no from_chars for
        // doubles in this C++ library.
        decoded_.assign(token);
        return std::strtod(decoded_.c_str(), nullptr);
    }

    const char* at_;
    const char* end_;
    const char* begin_;
    std::size_t max_nesting_;
    std::size_t depth_ = 0;
    std::optional<std::size_t> too_deep_at_;
    json_document& doc_;
    std::vector<node> stack_; // entries of the open arrays and objects
    node* top_ = nullptr;
    node* stack_end_ = nullptr;
    std::string decoded_;
};

json_document json_document::parse(const std::string& text, std::size_t max_nesting, outcome& result) {
    json_document doc;
    // A scene file holds a value in every five or six bytes; a value needs at least two bytes,
    // so this is mostly room enough, and pages never touched cost nothing.
    doc.nodes_.reserve(text.size() / 4 + 1);
    json_parser parser(text, max_nesting, doc);
    result.parsed = parser.parse_document();
    result.too_deep_at = parser.too_deep_at();
    // A text that is not JSON may still nest too deep further on, which is what it is refused for.
    if (!result.parsed && !result.too_deep_at) result.too_deep_at = json_nesting_over(text, max_nesting);
    if (!result.parsed) doc = {};
    return doc;
}

// ---------------------------------------------------------------- piece by piece

json_reader::json_reader(const std::string& text, std::size_t max_nesting)
    : parser_(std::make_unique<json_parser>(text, max_nesting, doc_)) {
    parser_->begin();
}

json_reader::~json_reader() = default;

bool json_reader::next_is(char c) { return parser_->next_is(c); }
bool json_reader::enter(char bracket) { return parser_->enter(bracket); }
bool json_reader::leave(char bracket) { return parser_->leave(bracket); }
std::optional<std::string_view> json_reader::string() { return parser_->lone_string(); }
bool json_reader::at_end() { return parser_->at_end(); }

std::optional<scene_json> json_reader::value() {
    if (!parser_->lone_value()) return std::nullopt;
    return doc_.root();
}

std::optional<scene_json> json_reader::object_before(std::string_view key, bool& at_key) {
    at_key = false;
    if (!parser_->lone_object_before(key, at_key)) return std::nullopt;
    return doc_.root();
}

// ---------------------------------------------------------------- copies

json_document json_document::copy(scene_json value) {
    json_document doc;
    // Depth first, as the parser lays out a document; the nesting was bounded when it was parsed.
    struct copy_step {
        json_document& doc;
        // The copy of `v`, its entries already in the document.
        node operator()(scene_json v) {
            node n = *v.node_;
            if (v.is_string()) {
                doc.own(n, v.string());
            } else if (v.is_array() || v.is_object()) {
                const std::size_t count = v.is_object() ? 2 * v.size() : v.size();
                std::vector<node> entries;
                entries.reserve(count);
                for (std::size_t i = 0; i < count; ++i) entries.push_back((*this)({v.doc_, &v.doc_->nodes_[v.node_->first + i]}));
                n.first = doc.nodes_.size();
                doc.nodes_.insert(doc.nodes_.end(), entries.begin(), entries.end());
            }
            return n;
        }
    };
    doc.nodes_.push_back(copy_step{doc}(value));
    return doc;
}

// ---------------------------------------------------------------- values

void json_document::own(node& n, std::string_view text) {
    n.owned = true;
    n.owned_at = owned_.size();
    n.size = static_cast<std::uint32_t>(text.size());
    owned_ += text;
}

std::string scene_json::dump() const { return to_nlohmann(*this).dump(); }

} // namespace bl
