/*
 * Keeps entries sorted by min_z between sweeps. insert and erase only queue changes; the sweep
 * template in the header then runs drop_leaving, place for each moved member, and merge_joined.
 * position_ maps an id to its index in sorted_ and must follow every reordering, since place and
 * the sweep find members through it.
 */
#include "platform/physics/sort_and_sweep.h"

#include <cmath>
#include <limits>

namespace bl {

void sort_and_sweep::insert(std::uint32_t id) { joined_.push_back({0, 0, id, true}); }

// Only marks the id; sorted_ still holds it until the sweep. drop_leaving filters joined_ by id
// too, so an id inserted again before then would be lost.
void sort_and_sweep::erase(std::uint32_t id) {
    if (leaving_.size() <= id) leaving_.resize(id + 1, false);
    leaving_[id] = true;
    any_leaving_ = true;
}

void sort_and_sweep::refresh(entry& e, const span& s) {
    if (std::isnan(s.min_z) || std::isnan(s.max_z)) {
        // A broken transform meets nothing: an empty extent sorted last.
        e.min_z = std::numeric_limits<float>::infinity();
        // The difference of these ends is minus infinity, so a broken member never raises
        // longest_.
        e.max_z = -std::numeric_limits<float>::infinity();
    } else {
        e.min_z = s.min_z;
        e.max_z = s.max_z;
    }
    e.moved = true;
}

void sort_and_sweep::drop_leaving() {
    if (!any_leaving_) return;
    auto leaving = [this](const entry& e) { return e.id < leaving_.size() && leaving_[e.id]; };
    for (const entry& e : sorted_)
        if (leaving(e)) position_[e.id] = UINT32_MAX;
    std::erase_if(sorted_, leaving);
    std::erase_if(joined_, leaving);
    std::fill(leaving_.begin(), leaving_.end(), false);
    any_leaving_ = false;
    index_positions();
}

void sort_and_sweep::swap_entries(std::size_t a, std::size_t b) {
    std::swap(sorted_[a], sorted_[b]);
    position_[sorted_[a].id] = static_cast<std::uint32_t>(a);
    position_[sorted_[b].id] = static_cast<std::uint32_t>(b);
}

void sort_and_sweep::place(std::uint32_t id) {
    // The member walks to its place; members at the same z keep their order, so the order
    // repeats from run to run.
    std::size_t at = position_[id];
    const entry& e = sorted_[at];
    // longest_ never shrinks, so a backward look bounded by it can't miss a long member. This
    // comes before the swaps because e names a position, not the member.
    if (e.max_z - e.min_z > longest_) longest_ = e.max_z - e.min_z;
    // With lower ends 1, 4, 6, changing the 6 to 3 takes one swap and gives 1, 3, 4.
    while (at > 0 && sorted_[at].min_z < sorted_[at - 1].min_z) {
        swap_entries(at, at - 1);
        --at;
    }
    while (at + 1 < sorted_.size() && sorted_[at + 1].min_z < sorted_[at].min_z) {
        swap_entries(at, at + 1);
        ++at;
    }
}

void sort_and_sweep::merge_joined() {
    if (joined_.empty()) return;
    for (const entry& e : joined_)
        if (e.max_z - e.min_z > longest_) longest_ = e.max_z - e.min_z;
    // Ties broken by id (the order of registration slots) so a sweep is repeatable.
    auto before = [](const entry& a, const entry& b) { return a.min_z < b.min_z || (a.min_z == b.min_z && a.id < b.id); };
    std::sort(joined_.begin(), joined_.end(), before);
    merged_.clear();
    merged_.reserve(sorted_.size() + joined_.size());
    // On equal min_z std::merge takes from sorted_ first, so members already present stay ahead of
    // newcomers.
    std::merge(sorted_.begin(), sorted_.end(), joined_.begin(), joined_.end(), std::back_inserter(merged_),
               [](const entry& a, const entry& b) { return a.min_z < b.min_z; });
    sorted_.swap(merged_);
    for (const entry& e : joined_) moved_.push_back(e.id);
    joined_.clear();
    index_positions();
}

void sort_and_sweep::index_positions() {
    for (std::size_t i = 0; i < sorted_.size(); ++i) {
        const std::uint32_t id = sorted_[i].id;
        if (position_.size() <= id) position_.resize(id + 1, UINT32_MAX);
        position_[id] = static_cast<std::uint32_t>(i);
    }
}

} // namespace bl
