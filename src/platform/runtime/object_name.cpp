/*
 * Reads and writes the two layouts of a name, told apart by its last byte. Text over the inline
 * capacity lives in an array the name owns.
 */
#include "platform/runtime/object_name.h"

#include <cstring>

namespace bl {

namespace {

// Where a name on the heap keeps its text's address and its length.
constexpr std::size_t length_at = 8;

} // namespace

const char* object_name::heap_text() const {
    const char* text = nullptr;
    std::memcpy(&text, bytes_, sizeof text);
    return text;
}

std::size_t object_name::heap_size() const {
    std::uint32_t size = 0;
    std::memcpy(&size, bytes_ + length_at, sizeof size);
    return size;
}

std::string_view object_name::view() const {
    if (on_heap()) return {heap_text(), heap_size()};
    // "Left_Arm" has 8 characters, so the last byte holds 7 and 15 - 7 gives 8 back.
    return {bytes_, inline_capacity - static_cast<unsigned char>(bytes_[last])};
}

// Overwrites the bytes without freeing earlier heap text, so release() must run first on a name in
// use.
void object_name::assign(std::string_view text) {
    if (text.size() <= inline_capacity) {
        if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
        set_inline_size(text.size());
        return;
    }
    char* copy = new char[text.size()];
    std::memcpy(copy, text.data(), text.size());
    const auto size = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes_, &copy, sizeof copy);
    std::memcpy(bytes_ + length_at, &size, sizeof size);
    // Inline names keep 0 to 15 here, so the mark cannot be mistaken for one.
    bytes_[last] = static_cast<char>(heap_mark);
}

void object_name::release() {
    if (on_heap()) delete[] heap_text();
    set_inline_size(0);
}

} // namespace bl
