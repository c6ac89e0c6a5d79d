#pragma once
// Outside data (names and values from scene files, scripts, the command line, the store)
// quoted in a log or error line. The line must stay one line and must not drive the
// terminal, however hostile the text: control characters and bytes that are not UTF-8 are
// written as \xNN (newline and tab as \n and \t), and a long text is cut after `limit`
// bytes of the result with "…". Backslashes are kept as they are, so a text that already
// went through here comes out the same.
#include <cstddef>
#include <string>
#include <string_view>

namespace bl {

inline constexpr std::size_t printable_limit = 200;

// The length of the well-formed UTF-8 sequence that starts `text` (1 for ASCII), or 0 when it
// is not one (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF, cut
// short), as RFC 3629 has it.
std::size_t utf8_sequence_length(std::string_view text);

std::string printable(std::string_view text, std::size_t limit = printable_limit);

// printable() in double quotes, the form error lines use for a value: "Play_Button".
std::string quoted_printable(std::string_view text, std::size_t limit = printable_limit);

} // namespace bl
