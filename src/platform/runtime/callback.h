#pragma once
// Callbacks: an object and one of its operations, as a small comparable value.
//
// Listener lists remove a subscriber by building a fresh callback equal to the one it
// added, so equality must mean "same object, same operation". A std::function cannot be
// compared; this delegate can: each (class, member function) pair gets its own thunk, and
// two callbacks are equal when both the object and the thunk are.
//
//   auto cb = bl::callback::bind<&Home_Section::On_Play_Clicked>(this);
//   auto on_drag = bl::callback1<bl::vec2>::bind<&PlayerContainer::DragPlayer>(this);
#include <type_traits>

namespace bl {

namespace detail {
template <auto Method> struct member_of;
template <class T, class R, class... A, R (T::*Method)(A...)> struct member_of<Method> { using type = T; };
} // namespace detail

class callback {
public:
    using thunk_fn = void (*)(void*);

    constexpr callback() = default;
    constexpr callback(void* object, thunk_fn thunk) : object_(object), thunk_(thunk) {}

    template <auto Method> static callback bind(typename detail::member_of<Method>::type* object) {
        using T = typename detail::member_of<Method>::type;
        return {object, [](void* o) { (static_cast<T*>(o)->*Method)(); }};
    }

    explicit operator bool() const { return thunk_ != nullptr; }
    void operator()() const { thunk_(object_); }
    // Calls the callback when it is set; an unset callback does nothing.
    void invoke_if_set() const {
        if (thunk_) thunk_(object_);
    }
    void* object() const { return object_; }
    // The operation's identity (for hashing).
    thunk_fn operation() const { return thunk_; }
    friend bool operator==(const callback&, const callback&) = default;

private:
    void* object_ = nullptr;
    thunk_fn thunk_ = nullptr;
};

// A callback that takes one argument (pointer callbacks take a vec2).
template <class Arg> class callback1 {
public:
    using thunk_fn = void (*)(void*, Arg);

    constexpr callback1() = default;
    constexpr callback1(void* object, thunk_fn thunk) : object_(object), thunk_(thunk) {}

    template <auto Method> static callback1 bind(typename detail::member_of<Method>::type* object) {
        using T = typename detail::member_of<Method>::type;
        return {object, [](void* o, Arg a) { (static_cast<T*>(o)->*Method)(a); }};
    }

    explicit operator bool() const { return thunk_ != nullptr; }
    void operator()(Arg a) const { thunk_(object_, a); }
    void invoke_if_set(Arg a) const {
        if (thunk_) thunk_(object_, a);
    }
    void* object() const { return object_; }
    // The operation's identity (for hashing).
    thunk_fn operation() const { return thunk_; }
    friend bool operator==(const callback1&, const callback1&) = default;

private:
    void* object_ = nullptr;
    thunk_fn thunk_ = nullptr;
};

} // namespace bl
