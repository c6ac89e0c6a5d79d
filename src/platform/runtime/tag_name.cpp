#include "platform/runtime/tag_name.h"

#include <forward_list>

namespace bl {

namespace {

// Every tag text given so far; a list's elements stay where they are. A game has a handful.
std::forward_list<std::string>& known_tags() {
    static std::forward_list<std::string> known;
    return known;
}

} // namespace

tag_name::tag_name(std::string_view text) {
    if (text.empty()) return;
    std::forward_list<std::string>& known = known_tags();
    for (const std::string& t : known)
        if (t == text) {
            text_ = &t;
            return;
        }
    text_ = &known.emplace_front(text);
}

} // namespace bl
