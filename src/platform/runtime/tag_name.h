#pragma once
// An object's tag: one of the few texts a game marks its objects with ("Door", "Player").
// Each text is kept once for the whole program and a tag points at it, so an object pays
// one pointer for its tag (most objects have none). It reads and compares as its text.
#include <string>
#include <string_view>

namespace bl {

class tag_name {
public:
    tag_name() = default;
    explicit tag_name(std::string_view text);
    tag_name& operator=(std::string_view text) { return *this = tag_name(text); }

    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return view(); }
    bool empty() const { return text_ == nullptr; }

    friend bool operator==(const tag_name& tag, std::string_view text) { return tag.view() == text; }
    // Each text is kept once, so two tags are the same text exactly when they point at it.
    friend bool operator==(const tag_name& a, const tag_name& b) { return a.text_ == b.text_; }

private:
    const std::string* text_ = nullptr; // nullptr: no tag
};

} // namespace bl
