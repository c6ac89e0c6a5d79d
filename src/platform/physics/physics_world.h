#pragma once
// The physics of a world: the enabled colliders and rigid bodies, and each physics step:
//   1. every rigid body moves its object by velocity * step length (bodies at rest sleep:
//      the step passes them by until a velocity is set);
//   2. every collider whose object (or an ancestor) was moved, turned or scaled since the
//      last step is placed in the world again (the others keep the box they had: a static
//      course is placed once); the sort-and-sweep broad phase along z offers the pairs near
//      those that moved, the exact shape test keeps those that overlap;
//   3. each pair that starts to overlap and has a trigger among its two colliders is
//      reported: on_trigger_enter(other) on the components of each collider's object and,
//      when the collider belongs to a rigid body on an ancestor, of that body's object.
// A pair reports again only after it has separated. A collider that joins while already
// overlapping something reports that pair at the next step.
//
// The host adds it to the world before loading scenes: w.add_system<bl::physics_world>().
//
// Reports go out in registration order of the pairs' colliders (the older collider's side
// first), so a run repeats exactly. Handlers may deactivate or destroy anything: a pair
// whose collider has left before its report begins is dropped, and a component whose
// object has become inactive hears nothing.
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/physics/sort_and_sweep.h"
#include "platform/physics/world_shape.h"
#include "platform/runtime/world.h"

namespace bl {

class collider;
class rigid_body;

class physics_world final : public world_system {
public:
    void physics_step(float fixed_delta) override;

    int collider_count() const { return static_cast<int>(proxies_.size() - free_.size() - retired_.size()); }

    // The colliders in order along the course: f(collider&) for each whose box may reach
    // `from_z` or lies beyond, nearest first, until f returns false. Boxes are those of the
    // last physics step.
    template <class F> void visit_along_course(float from_z, F f) const {
        broad_.visit_from(from_z, [&](std::uint32_t id) { return !proxies_[id].owner || f(*proxies_[id].owner); });
    }
    // The same from the far end of the course backwards.
    template <class F> void visit_from_far_end(F f) const {
        broad_.visit_backwards([&](std::uint32_t id) { return !proxies_[id].owner || f(*proxies_[id].owner); });
    }
    // Colliders whose box above may not be where they are: those moved since they joined,
    // and those that joined since the last step. f(collider&) for each.
    template <class F> void visit_moving(F f) const {
        for (std::uint32_t slot : moving_)
            if (proxies_[slot].owner) f(*proxies_[slot].owner);
        for (std::uint32_t slot : stale_) {
            const proxy& p = proxies_[slot];
            if (p.owner && p.joined && !p.moving) f(*p.owner);
        }
    }
    // The colliders whose object's origin may lie between `from_z` and `to_z` along the
    // course: f(collider&) for each until f returns false. Some farther away may be among
    // them (each is where its box of the last step says, or has moved or joined since), so
    // f tests what it needs; one may come twice.
    template <class F> void visit_near_origins(float from_z, float to_z, F f) const {
        // Rounding may put an origin read another way a little outside the reach measured.
        const float pad = reach_ + 1e-3f + 1e-4f * (std::abs(from_z) + std::abs(to_z));
        bool going = true;
        visit_along_course(from_z - pad, [&](collider& c) {
            if (shape_of(c).min.z > to_z + pad) return false;
            return going = f(c);
        });
        if (!going) return;
        visit_moving([&](collider& c) {
            if (going) going = f(c);
        });
    }
    // Whether visit_moving lists it.
    bool has_moved(const collider& c) const;
    // The box of the last physics step.
    const world_shape& shape_of(const collider& c) const;

private:
    friend class collider;
    friend class rigid_body;

    // A collider currently overlapping another one of its proxy's; `step` is the last
    // physics step that saw the overlap.
    struct contact {
        std::uint32_t other;
        std::uint64_t step;
    };
    struct proxy {
        collider* owner = nullptr; // nullptr while the slot is free
        rigid_body* body = nullptr;
        world_shape shape;
        bool moved = false;   // its box changed in this step
        bool stale = false;   // its transform changed since it was last placed
        bool moving = false;  // listed in moving_
        bool joined = false;
        std::vector<contact> contacts;
    };
    struct report {
        collider* a;
        std::uint64_t serial_a;
        collider* b;
        std::uint64_t serial_b;
    };

    // The physics of the component's world. Without one (the host adds it before loading
    // any scene) the component stays out of the physics and one error line says so.
    static physics_world* serving(const component& c);

    void add(collider& c);
    void remove(collider& c);
    void transform_changed(const collider& c);
    void add(rigid_body& b);
    void remove(rigid_body& b);
    void wake(rigid_body& b);

    void move_bodies(float fixed_delta);
    void place_colliders();
    void find_contacts();
    void consider(std::uint32_t a, std::uint32_t b);
    bool touch(std::uint32_t a, std::uint32_t b); // true when the pair is new
    void forget_separated();
    void unlink(std::uint32_t a, std::uint32_t b);
    void send_reports();

    std::vector<proxy> proxies_;
    std::vector<std::uint32_t> free_;     // slots ready for reuse
    std::vector<std::uint32_t> retired_;  // freed, but the broad phase still lists them
    std::vector<std::uint32_t> moved_;    // slots whose shape changed this step
    std::vector<std::uint32_t> stale_;    // slots to place again at the next step
    std::vector<std::uint32_t> moving_;   // slots whose collider has moved since it joined
    std::vector<rigid_body*> bodies_;
    // The bodies that may move: woken by a velocity, put to sleep by the step that finds
    // them at rest. Moved in the order of bodies_, as if every body were looked at.
    std::vector<rigid_body*> awake_;
    bool awake_in_order_ = true;
    sort_and_sweep broad_;
    std::vector<report> reports_;
    std::uint64_t next_serial_ = 1;
    std::uint64_t step_ = 0;
    bool bodies_changed_ = false;
    // The farthest along z any collider's box has reached from its object's origin.
    float reach_ = 0;
};

} // namespace bl
