#pragma once
// Telling the short names of scene files apart (types, fields, enum values, object names)
// without a call to memcmp for each: the loaders compare hundreds of thousands of them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace bl {

// A word made of a name's length and its first and last bytes. Compared before the text,
// it tells nearly every other name of a small list apart without reading either text.
constexpr std::uint32_t name_key(std::string_view name) {
    if (name.empty()) return 0;
    const auto byte = [](char c) { return static_cast<std::uint32_t>(static_cast<unsigned char>(c)); };
    return static_cast<std::uint32_t>(name.size()) << 16 | byte(name.front()) << 8 | byte(name.back());
}

// Where a name_key() goes in a table of 2^bits places (1 <= bits <= 32): the top bits of the
// key times a large odd number, which every bit of the key reaches.
constexpr std::size_t name_slot(std::uint32_t key, unsigned bits) {
    return static_cast<std::uint32_t>(key * 0x9E3779B1u) >> (32 - bits);
}

namespace name_match_detail {
template <class Word> Word load(const char* at) {
    Word w;
    std::memcpy(&w, at, sizeof w);
    return w;
}
// Whether the n bytes at a and b are the same, n >= sizeof(Word): whole words from the
// front, then one last word ending at the last byte (it may overlap the one before).
template <class Word> bool same_words(const char* a, const char* b, std::size_t n) {
    for (std::size_t i = 0; i + sizeof(Word) < n; i += sizeof(Word))
        if (load<Word>(a + i) != load<Word>(b + i)) return false;
    return load<Word>(a + n - sizeof(Word)) == load<Word>(b + n - sizeof(Word));
}
} // namespace name_match_detail

// Always inlined: it is a few instructions where it is used, and a call costs as much.
[[gnu::always_inline]] inline bool same_text(std::string_view a, std::string_view b) {
    using namespace name_match_detail;
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 8) return same_words<std::uint64_t>(a.data(), b.data(), n);
    if (n >= 4) return same_words<std::uint32_t>(a.data(), b.data(), n);
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

} // namespace bl
