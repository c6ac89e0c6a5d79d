#pragma once
// The list an object keeps of its children, and of its components: threaded through the
// elements, each pointing at the next, the list itself holding only the last, whose pointer
// leads back round to the first. An element costs one pointer and the list one more, with no
// block of its own, where a vector would take three and a block for every object that has
// anything (a long course holds a hundred thousand objects, most with one component and no
// children). Appending is O(1); reaching the i-th element walks i steps.
//
// The list owns its elements and frees them first to last. Walking it reads the last element
// afresh at each step, so an element appended during a walk is reached by it.
#include <cstddef>
#include <iterator>
#include <memory>

namespace bl {

template <class T, T* T::*Next> class ring_list {
public:
    ring_list() = default;
    ring_list(const ring_list&) = delete;
    ring_list& operator=(const ring_list&) = delete;
    ~ring_list() {
        // Each one leaves the list before it is freed, so the list never leads to freed memory.
        while (T* e = first()) {
            unlink_after(last_, e);
            delete e;
        }
    }

    bool empty() const { return last_ == nullptr; }
    T* first() const { return last_ ? last_->*Next : nullptr; }
    T* last() const { return last_; }
    // The element after `e`, nullptr after the last.
    T* after(const T* e) const { return e == last_ ? nullptr : e->*Next; }

    void push_back(std::unique_ptr<T> owned) {
        T* e = owned.release();
        e->*Next = last_ ? last_->*Next : e;
        if (last_) last_->*Next = e;
        last_ = e;
    }

    // Takes `e` out of the list and frees it.
    void erase(T* e) {
        T* before = last_;
        while (before->*Next != e) before = before->*Next;
        unlink_after(before, e);
        delete e;
    }

    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = T&;
        iterator() = default;
        iterator(const ring_list* list, T* at) : list_(list), at_(at) {}
        T& operator*() const { return *at_; }
        T* operator->() const { return at_; }
        iterator& operator++() {
            at_ = list_->after(at_);
            return *this;
        }
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const iterator& o) const { return at_ == o.at_; }

    private:
        const ring_list* list_ = nullptr;
        T* at_ = nullptr;
    };
    iterator begin() const { return {this, first()}; }
    iterator end() const { return {this, nullptr}; }

private:
    void unlink_after(T* before, T* e) {
        if (e == before) {
            last_ = nullptr; // it was the only one
            return;
        }
        before->*Next = e->*Next;
        if (e == last_) last_ = before;
    }

    T* last_ = nullptr;
};

} // namespace bl
