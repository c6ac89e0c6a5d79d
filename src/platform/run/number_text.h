#pragma once
// Numbers written as text on the command line and in input scripts.
#include <charconv>
#include <optional>
#include <string_view>

namespace bl {

// The whole text as a number of type T, or nothing: no leading '+' or spaces, no trailing
// letters. Floating-point results may be inf or nan; callers check the range they need.
template <class T> std::optional<T> read_number(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, status] = std::from_chars(text.data(), end, value);
    if (text.empty() || status != std::errc{} || stop != end) return std::nullopt;
    return value;
}

} // namespace bl
