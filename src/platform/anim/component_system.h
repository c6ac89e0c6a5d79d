#pragma once
// A world system that advances the components of one type in the frame's late step:
// animation controllers and particle effects. A component joins its world's system when it
// is created and leaves when it is destroyed. Only members with something to do are
// advanced: a member wakes itself (wake()) when it is given work, and its advance(delta)
// returns whether it still has any. Members with work are advanced in creation order, so
// what they draw from the world's random source repeats from run to run. A level full of
// idle doors and coins costs nothing a frame.
//
// The system also keeps the time its late steps have added up (elapsed()), from which a
// member can tell how long it has been in a state without counting every frame itself.
//
//   world.add_system<bl::animator_system>();
//   world.add_system<bl::particle_system>();
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/services/debug_log.h"

namespace bl {

// What the system keeps on each member.
struct system_membership {
    std::uint64_t order = 0; // place in creation order
    bool busy = false;       // listed among the members with work
};

template <class T> class component_system final : public world_system {
public:
    // In creation order.
    const std::vector<T*>& members() const { return members_; }
    // Seconds of game time the late steps have added up.
    double elapsed() const { return elapsed_; }

    // Those done leave in the same pass, the rest keeping their order: after a catch has
    // given thousands of officers one state each, they all leave in one late step. A member's
    // advance only changes itself, never these lists.
    void late_step(float delta) override {
        size_t kept = 0;
        for (T* c : busy_) {
            if (c->advance(delta)) busy_[kept++] = c;
            else c->membership_.busy = false;
        }
        busy_.resize(kept);
        elapsed_ += delta;
    }

    // From the component's awake: the system it joined, or nullptr and one log line when the
    // world has none, since the component would never move on.
    static component_system* join(T& c, std::string_view system_name) {
        auto* s = c.owner_world().template find_system<component_system>();
        if (!s) {
            debug_log(c.object().path() + ": the world has no " + std::string(system_name) + ", so this will not advance");
            return nullptr;
        }
        c.membership_.order = s->next_order_++;
        s->members_.push_back(&c);
        return s;
    }
    // From the component's on_destroy.
    void leave(T& c) {
        std::erase(members_, &c);
        if (c.membership_.busy) std::erase(busy_, &c);
        c.membership_.busy = false;
    }
    // The member has work: it is advanced from the next late step on, until it says it is done.
    void wake(T& c) {
        if (c.membership_.busy) return;
        c.membership_.busy = true;
        const auto later = std::upper_bound(busy_.begin(), busy_.end(), &c, [](const T* a, const T* b) {
            return a->membership_.order < b->membership_.order;
        });
        busy_.insert(later, &c);
    }

private:
    std::vector<T*> members_;
    std::vector<T*> busy_; // members with work, in creation order
    std::uint64_t next_order_ = 0;
    double elapsed_ = 0;
};

} // namespace bl
