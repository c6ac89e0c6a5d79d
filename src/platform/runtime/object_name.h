#pragma once
// An object's name: any text, kept inside the name itself up to 15 characters ("Door_01_2",
// "Left_Arm": nearly every name) and on the heap beyond that. It takes 16 bytes where a
// std::string takes 32, in every object of a course of a hundred thousand. It reads as a
// std::string_view, compares with any text and joins onto strings.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bl {

class object_name {
public:
    object_name() { set_inline_size(0); }
    object_name(std::string_view text) { assign(text); }
    object_name(const char* text) : object_name(std::string_view(text)) {}
    object_name(const std::string& text) : object_name(std::string_view(text)) {}
    object_name(const object_name& other) : object_name(other.view()) {}
    object_name& operator=(const object_name& other) {
        if (this != &other) {
            release();
            assign(other.view());
        }
        return *this;
    }
    ~object_name() { release(); }

    std::string_view view() const;
    operator std::string_view() const { return view(); }
    bool empty() const { return view().empty(); }
    std::size_t size() const { return view().size(); }

    friend bool operator==(const object_name& a, std::string_view b) { return a.view() == b; }
    friend std::string operator+(std::string a, const object_name& b) { return a.append(b.view()); }
    friend std::string operator+(const object_name& a, std::string_view b) { return std::string(a.view()).append(b); }
    template <class Stream> friend Stream& operator<<(Stream& out, const object_name& n) {
        out << n.view();
        return out;
    }

private:
    // Inline: the characters from the first byte, and in the last byte 15 minus their count
    // (so a 15-character name ends in a zero byte). On the heap: the text's address and its
    // length, and the last byte marked.
    static constexpr std::size_t inline_capacity = 15;
    static constexpr std::size_t last = 15;
    static constexpr unsigned char heap_mark = 0xff;

    bool on_heap() const { return static_cast<unsigned char>(bytes_[last]) == heap_mark; }
    const char* heap_text() const;
    std::size_t heap_size() const;
    void set_inline_size(std::size_t size) { bytes_[last] = static_cast<char>(inline_capacity - size); }
    void assign(std::string_view text);
    void release();

    alignas(8) char bytes_[16];
};

} // namespace bl
