#pragma once
// What every fuzz target shares: the input as text or as words split at NUL bytes (the
// command line's arguments, a storage's items), and the promise every reader of outside data
// keeps, checked on each line it logs or returns: one line with no control characters.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/debug_log.h"

namespace fuzz {

inline std::string text_of(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

inline std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> words;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\0'), text.size());
        words.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return words;
}

// A finding when a line could break the log or steer the terminal.
inline void require_one_line(std::string_view line) {
    for (const char c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
}

// Checks every line the code under test logs, and keeps none.
class checking_sink final : public bl::log_sink {
public:
    void write(std::string_view line) override { require_one_line(line); }
};

} // namespace fuzz
