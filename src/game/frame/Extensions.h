#pragma once
// Stateless helpers used as extensions of the types they take first.
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/runtime.h"

namespace Extensions {

// Every object under parent (not parent itself) whose tag equals tag, depth-first pre-order.
std::vector<bl::game_object*> FindObjectsWithTag(const bl::game_object& parent, std::string_view tag);

// Counter-clockwise rotation by delta degrees in a plane whose y axis points up.
bl::vec2 Rotate(bl::vec2 v, float delta);
// The same rotation of x and y; z unchanged.
bl::vec3 Rotate_Z(bl::vec3 v, float delta);

namespace detail {
template <class F> bool is_set(const F& f) {
    if constexpr (std::is_constructible_v<bool, const F&>) return static_cast<bool>(f);
    else return true;
}
} // namespace detail

// Calls f with each element, in order; an unset callback makes the walk do nothing.
template <class Seq, class F> void LoopAll(const Seq& sequence, const F& f) {
    if (!detail::is_set(f)) return;
    for (const auto& element : sequence) f(element);
}

// Calls f, without an argument, once per element.
template <class Seq, class F> void LoopAll_Untyped(const Seq& sequence, const F& f) {
    if (!detail::is_set(f)) return;
    for (const auto& element : sequence) {
        (void)element;
        f();
    }
}

} // namespace Extensions
