/*
 * Turns arbitrary bytes into text fit for one log line. printable() walks the input one UTF-8
 * sequence at a time, using utf8_sequence_length to measure it, then either copies the sequence or
 * replaces its bytes with escapes.
 */
#include "platform/services/printable_text.h"

namespace bl {

std::size_t utf8_sequence_length(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // The first byte is read before any size check, so `text` must not be empty; printable() calls
    // this only while text remains.
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F a
        // surrogate: ED A0 80 would be U+D800.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

namespace {

// C1 control characters (U+0080 to U+009F) steer terminals too.
bool is_c1_control(std::string_view sequence) {
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) < 0xA0;
}

std::string escaped_byte(unsigned char b) {
    if (b == '\n') return "\\n";
    if (b == '\t') return "\\t";
    constexpr char digits[] = "0123456789abcdef";
    return {'\\', 'x', digits[b >> 4], digits[b & 0xF]};
}

} // namespace

std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    while (!text.empty()) {
        const std::size_t length = utf8_sequence_length(text);
        // A malformed start consumes one byte only, so reading resumes right after it: C3 41 gives
        // \xc3 and then A.
        const std::string_view sequence = text.substr(0, length == 0 ? 1 : length);
        const auto lead = static_cast<unsigned char>(text[0]);
        std::string piece;
        if (length == 0 || is_c1_control(sequence)) {
            for (char b : sequence) piece += escaped_byte(static_cast<unsigned char>(b));
        } else if (lead < 0x20 || lead == 0x7F) {
            piece = escaped_byte(lead);
        } else {
            piece = sequence;
        }
        // A piece goes in whole or not at all, so no escape or character is split. With limit 4,
        // "abc" and a newline need 3 + 2 bytes, giving "abc…"; the mark comes on top of the limit.
        if (out.size() + piece.size() > limit) return out + "…";
        out += piece;
        text.remove_prefix(sequence.size());
    }
    return out;
}

std::string quoted_printable(std::string_view text, std::size_t limit) {
    return "\"" + printable(text, limit) + "\"";
}

} // namespace bl
