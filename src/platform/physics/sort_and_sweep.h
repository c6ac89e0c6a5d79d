#pragma once
// The broad phase: members sorted by the lower end of their extent along the course axis
// z, swept for the pairs whose z extents overlap.
//
// The order is kept from step to step. Things move little in one step, so an insertion
// sort puts it right in about linear time; members that joined since the last sweep are
// sorted among themselves and merged in. Only pairs with at least one member that moved are
// reported: pairs of members that both stood still keep the overlap they had. Each moved
// member looks forward along the order while the others start within its reach, and
// backward while a running maximum of the upper ends says someone behind still reaches
// it, so the work grows with the members near the moving ones, not with all pairs.
//
// Every buffer is kept between sweeps: after warm-up a sweep allocates nothing.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bl {

class sort_and_sweep {
public:
    // A member's extent along z this step, and whether it moved since the last step.
    struct span {
        float min_z, max_z;
        bool moved;
    };

    // Joins at the next sweep.
    void insert(std::uint32_t id);
    // Leaves at the next sweep. The id must not be inserted again before that sweep.
    void erase(std::uint32_t id);

    // Reads every member's span through `span_of(id)`, restores the order, then calls
    // `on_pair(a, b)` once for every two members whose z extents overlap (ends touching
    // included) and of which at least one moved.
    template <class Span_Of, class On_Pair> void sweep(Span_Of span_of, On_Pair on_pair);

private:
    struct entry {
        float min_z, max_z;
        std::uint32_t id;
        bool moved;
    };
    void refresh(entry& e, const span& s);
    void drop_leaving();
    void restore_order();
    void merge_joined();
    void index_order();

    std::vector<entry> sorted_;
    std::vector<entry> joined_;
    std::vector<entry> merged_;
    std::vector<float> reach_;          // the largest max_z of sorted_[0..i]
    std::vector<std::uint32_t> moved_;  // positions in sorted_ of members that moved
    std::vector<bool> leaving_;         // by id
    bool any_leaving_ = false;
};

template <class Span_Of, class On_Pair> void sort_and_sweep::sweep(Span_Of span_of, On_Pair on_pair) {
    drop_leaving();
    for (entry& e : sorted_) refresh(e, span_of(e.id));
    for (entry& e : joined_) refresh(e, span_of(e.id));
    restore_order();
    merge_joined();
    index_order();
    const std::size_t n = sorted_.size();
    for (std::uint32_t p : moved_) {
        const entry& m = sorted_[p];
        // Forward: everyone that starts within m's extent. A moved member found here is
        // not looked at again from its side (its backward look skips moved members).
        for (std::size_t j = p + 1; j < n && sorted_[j].min_z <= m.max_z; ++j) on_pair(m.id, sorted_[j].id);
        for (std::size_t j = p; j-- > 0 && reach_[j] >= m.min_z;) {
            const entry& e = sorted_[j];
            if (!e.moved && e.max_z >= m.min_z) on_pair(e.id, m.id);
        }
    }
}

} // namespace bl
