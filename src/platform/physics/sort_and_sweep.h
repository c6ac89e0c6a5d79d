#pragma once
// The broad phase: members sorted by the lower end of their extent along the course axis
// z, swept for the pairs whose z extents overlap.
//
// The order is kept from step to step, and a sweep touches only what moved: the caller
// names the members whose extent changed since the last sweep, each is moved to its new
// place in the order (things move little in one step, so that is a few places), and members
// that joined are sorted among themselves and merged in. Only pairs with at least one member
// that moved are reported: pairs of members that both stood still keep the overlap they
// had. Each moved member looks forward along the order while the others start within its
// reach, and backward as far as the longest extent seen could still reach it, so the work
// grows with the members near the moving ones, not with all members: a course of any length
// costs what is near the runner.
//
// Every buffer is kept between sweeps: after warm-up a sweep allocates nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bl {

class sort_and_sweep {
public:
    // A member's extent along z.
    struct span {
        float min_z, max_z;
    };

    // Joins at the next sweep.
    void insert(std::uint32_t id);
    // Leaves at the next sweep. The id must not be inserted again before that sweep.
    void erase(std::uint32_t id);

    // `moved` lists the members whose extent changed since the last sweep, and those that
    // joined; `span_of(id)` gives their extent now. Restores the order, then calls
    // `on_pair(a, b)` once for every two members whose z extents overlap (ends touching
    // included) and of which at least one moved.
    template <class Span_Of, class On_Pair>
    void sweep(const std::vector<std::uint32_t>& moved, Span_Of span_of, On_Pair on_pair);

    // Calls f(id) for the members in order of their lower end, from the first whose extent
    // may reach `from_z`, until f returns false. Backwards from the last member when
    // `backwards`, until f returns false.
    template <class F> void visit_from(float from_z, F f) const;
    template <class F> void visit_backwards(F f) const;

private:
    struct entry {
        float min_z, max_z;
        std::uint32_t id;
        bool moved;
    };
    static void refresh(entry& e, const span& s);
    void drop_leaving();
    void place(std::uint32_t id);
    void merge_joined();
    void index_positions();
    void swap_entries(std::size_t a, std::size_t b);

    std::vector<entry> sorted_;
    std::vector<entry> joined_;
    std::vector<entry> merged_;
    std::vector<std::uint32_t> position_; // by id: where the member stands in sorted_
    std::vector<std::uint32_t> moved_;    // positions in sorted_ of members that moved
    std::vector<bool> leaving_;           // by id
    bool any_leaving_ = false;
    float longest_ = 0;                   // the longest extent a member has had
};

template <class Span_Of, class On_Pair>
void sort_and_sweep::sweep(const std::vector<std::uint32_t>& moved, Span_Of span_of, On_Pair on_pair) {
    drop_leaving();
    for (entry& e : joined_) refresh(e, span_of(e.id));
    moved_.clear();
    // One member at a time, so each walks through an order that is right.
    for (std::uint32_t id : moved) {
        if (id >= position_.size() || position_[id] == UINT32_MAX) continue; // joined: merged below
        refresh(sorted_[position_[id]], span_of(id));
        place(id);
        moved_.push_back(id);
    }
    merge_joined();
    for (std::uint32_t& m : moved_) m = position_[m]; // ids to positions
    std::sort(moved_.begin(), moved_.end());
    const std::size_t n = sorted_.size();
    for (std::uint32_t p : moved_) {
        const entry& m = sorted_[p];
        // Forward: everyone that starts within m's extent. A moved member found here is
        // not looked at again from its side (its backward look skips moved members).
        for (std::size_t j = p + 1; j < n && sorted_[j].min_z <= m.max_z; ++j) on_pair(m.id, sorted_[j].id);
        const float reach_from = m.min_z - longest_;
        for (std::size_t j = p; j-- > 0 && sorted_[j].min_z >= reach_from;) {
            const entry& e = sorted_[j];
            if (!e.moved && e.max_z >= m.min_z) on_pair(e.id, m.id);
        }
    }
    for (std::uint32_t p : moved_) sorted_[p].moved = false;
}

template <class F> void sort_and_sweep::visit_from(float from_z, F f) const {
    const float start = from_z - longest_;
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), start,
                               [](const entry& e, float z) { return e.min_z < z; });
    for (; at != sorted_.end(); ++at)
        if (!f(at->id)) return;
}

template <class F> void sort_and_sweep::visit_backwards(F f) const {
    for (auto at = sorted_.rbegin(); at != sorted_.rend(); ++at)
        if (!f(at->id)) return;
}

} // namespace bl
