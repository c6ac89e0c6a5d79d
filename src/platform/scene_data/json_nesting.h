#pragma once
// How deep a JSON text nests its arrays and objects, read off the raw text before it is
// parsed. Readers of outside JSON (scene files, the saved shop record) walk the parsed tree
// by recursion, and so do the parsed value's own printing and copying: a text nested deeper
// than they expect is refused first, with one line, instead of running out of stack.
#include <cstddef>
#include <optional>
#include <string_view>

namespace bl {

// The byte offset of the first bracket that opens level `limit + 1`, or nothing when the text
// stays within `limit` levels. Brackets inside strings do not count; the text need not be
// valid JSON (the parser says what else is wrong with it).
std::optional<std::size_t> json_nesting_over(std::string_view text, std::size_t limit);

} // namespace bl
