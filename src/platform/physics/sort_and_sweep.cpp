#include "platform/physics/sort_and_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bl {

void sort_and_sweep::insert(std::uint32_t id) { joined_.push_back({0, 0, id, true}); }

void sort_and_sweep::erase(std::uint32_t id) {
    if (leaving_.size() <= id) leaving_.resize(id + 1, false);
    leaving_[id] = true;
    any_leaving_ = true;
}

void sort_and_sweep::refresh(entry& e, const span& s) {
    if (std::isnan(s.min_z) || std::isnan(s.max_z)) {
        // A broken transform meets nothing: an empty extent sorted last.
        e.min_z = std::numeric_limits<float>::infinity();
        e.max_z = -std::numeric_limits<float>::infinity();
    } else {
        e.min_z = s.min_z;
        e.max_z = s.max_z;
    }
    e.moved = s.moved;
}

void sort_and_sweep::drop_leaving() {
    if (!any_leaving_) return;
    auto leaving = [this](const entry& e) { return e.id < leaving_.size() && leaving_[e.id]; };
    std::erase_if(sorted_, leaving);
    std::erase_if(joined_, leaving);
    std::fill(leaving_.begin(), leaving_.end(), false);
    any_leaving_ = false;
}

void sort_and_sweep::restore_order() {
    // Insertion sort: stable, so members at the same z keep their order from step to step.
    for (size_t i = 1; i < sorted_.size(); ++i) {
        if (!(sorted_[i].min_z < sorted_[i - 1].min_z)) continue;
        const entry e = sorted_[i];
        size_t j = i;
        for (; j > 0 && e.min_z < sorted_[j - 1].min_z; --j) sorted_[j] = sorted_[j - 1];
        sorted_[j] = e;
    }
}

void sort_and_sweep::merge_joined() {
    if (joined_.empty()) return;
    // Ties broken by id (the order of registration slots) so a sweep is repeatable.
    auto before = [](const entry& a, const entry& b) { return a.min_z < b.min_z || (a.min_z == b.min_z && a.id < b.id); };
    std::sort(joined_.begin(), joined_.end(), before);
    merged_.clear();
    merged_.reserve(sorted_.size() + joined_.size());
    std::merge(sorted_.begin(), sorted_.end(), joined_.begin(), joined_.end(), std::back_inserter(merged_),
               [](const entry& a, const entry& b) { return a.min_z < b.min_z; });
    sorted_.swap(merged_);
    joined_.clear();
}

void sort_and_sweep::index_order() {
    reach_.resize(sorted_.size());
    moved_.clear();
    float reach = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < sorted_.size(); ++i) {
        reach = std::max(reach, sorted_[i].max_z);
        reach_[i] = reach;
        if (sorted_[i].moved) moved_.push_back(static_cast<std::uint32_t>(i));
    }
}

} // namespace bl
