#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/object.h"
#include "platform/services/debug_log.h"

namespace bl {

physics_world* physics_world::serving(const component& c) {
    world& w = c.owner_world();
    if (auto* p = w.find_system<physics_world>()) return p;
    debug_log(c.object().path() + ": this world has no physics_world; its colliders and rigid bodies do nothing");
    return nullptr;
}

// ---------------------------------------------------------------- membership

void physics_world::add(collider& c) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(proxies_.size());
        proxies_.emplace_back();
    }
    proxy& p = proxies_[slot];
    p.owner = &c;
    p.body = c.attached_body();
    p.joined = true;
    p.stale = true;
    stale_.push_back(slot);
    c.physics_ = this;
    c.slot_ = slot;
    c.serial_ = next_serial_++;
    broad_.insert(slot);
}

void physics_world::remove(collider& c) {
    const std::uint32_t slot = c.slot_;
    proxy& p = proxies_[slot];
    for (const contact& k : p.contacts) unlink(k.other, slot);
    p.contacts.clear(); // keeps its capacity for the slot's next collider
    p.owner = nullptr;
    p.body = nullptr;
    if (p.moving) std::erase(moving_, slot);
    p.moving = false;
    broad_.erase(slot);
    retired_.push_back(slot);
    c.physics_ = nullptr;
    c.serial_ = 0;
}

void physics_world::transform_changed(const collider& c) {
    proxy& p = proxies_[c.slot_];
    if (!p.stale) {
        p.stale = true;
        stale_.push_back(c.slot_);
    }
    if (!p.moving) {
        p.moving = true;
        moving_.push_back(c.slot_);
    }
}

const world_shape& physics_world::shape_of(const collider& c) const { return proxies_[c.slot_].shape; }

bool physics_world::has_moved(const collider& c) const {
    const proxy& p = proxies_[c.slot_];
    return p.moving || p.joined;
}

void physics_world::add(rigid_body& b) {
    b.physics_ = this;
    b.index_ = static_cast<std::uint32_t>(bodies_.size());
    bodies_.push_back(&b);
    bodies_changed_ = true;
    wake(b);
}

void physics_world::remove(rigid_body& b) {
    rigid_body* last = bodies_.back();
    bodies_[b.index_] = last;
    last->index_ = b.index_;
    bodies_.pop_back();
    if (b.awake_) std::erase(awake_, &b);
    b.awake_ = false;
    awake_in_order_ = false; // the last body took another place
    b.physics_ = nullptr;
    bodies_changed_ = true;
}

void physics_world::wake(rigid_body& b) {
    if (b.awake_) return;
    b.awake_ = true;
    awake_.push_back(&b);
    awake_in_order_ = false;
}

// ---------------------------------------------------------------- the step

void physics_world::physics_step(float fixed_delta) {
    ++step_;
    move_bodies(fixed_delta);
    place_colliders();
    find_contacts();
    forget_separated();
    // The sweep has let go of the retired slots: they may take new colliders now.
    free_.insert(free_.end(), retired_.begin(), retired_.end());
    retired_.clear();
    send_reports();
}

void physics_world::move_bodies(float fixed_delta) {
    if (!awake_in_order_)
        std::sort(awake_.begin(), awake_.end(), [](const rigid_body* a, const rigid_body* b) { return a->index_ < b->index_; });
    awake_in_order_ = true;
    // A body at rest is left alone, so rounding never creeps into its position; it sleeps
    // until its velocity is set again.
    std::erase_if(awake_, [](rigid_body* b) {
        b->awake_ = b->velocity_ != vec3{};
        return !b->awake_;
    });
    for (rigid_body* b : awake_) {
        game_object& o = b->object();
        o.set_world_position(o.world_position() + b->velocity_ * fixed_delta);
    }
}

void physics_world::place_colliders() {
    // A body that joined may now own colliders that were already here.
    if (bodies_changed_)
        for (proxy& p : proxies_)
            if (p.owner) p.body = p.owner->attached_body();
    bodies_changed_ = false;
    for (std::uint32_t slot : moved_) proxies_[slot].moved = false;
    moved_.clear();
    // Only what was moved since the last step can have a new box.
    for (std::uint32_t slot : stale_) {
        proxy& p = proxies_[slot];
        p.stale = false;
        if (!p.owner) continue;
        const affine m = placement_of(p.owner->object());
        const world_shape s = place(*p.owner, m);
        const float origin = m.origin.z;
        reach_ = std::max({reach_, std::abs(origin - s.min.z), std::abs(s.max.z - origin)});
        p.moved = p.joined || !(s == p.shape);
        p.joined = false;
        p.shape = s;
        if (p.moved) moved_.push_back(slot);
    }
    stale_.clear();
}

void physics_world::find_contacts() {
    broad_.sweep(
        moved_,
        [this](std::uint32_t id) {
            const proxy& p = proxies_[id];
            return sort_and_sweep::span{p.shape.min.z, p.shape.max.z};
        },
        [this](std::uint32_t a, std::uint32_t b) { consider(a, b); });
}

void physics_world::consider(std::uint32_t a, std::uint32_t b) {
    const proxy& pa = proxies_[a];
    const proxy& pb = proxies_[b];
    if (!pa.owner->is_trigger && !pb.owner->is_trigger) return;
    if (pa.body && pa.body == pb.body) return; // parts of one body never meet each other
    if (!overlaps(pa.shape, pb.shape)) return;
    if (!touch(a, b)) return;
    // The older collider first, so reports follow registration order.
    collider* first = pa.owner;
    collider* second = pb.owner;
    if (second->serial_ < first->serial_) std::swap(first, second);
    reports_.push_back({first, first->serial_, second, second->serial_});
}

bool physics_world::touch(std::uint32_t a, std::uint32_t b) {
    auto seen = [this](std::uint32_t self, std::uint32_t other) {
        for (contact& k : proxies_[self].contacts)
            if (k.other == other) {
                k.step = step_;
                return true;
            }
        return false;
    };
    if (seen(a, b)) {
        seen(b, a);
        return false;
    }
    proxies_[a].contacts.push_back({b, step_});
    proxies_[b].contacts.push_back({a, step_});
    return true;
}

void physics_world::forget_separated() {
    // Every pair with a member that moved was looked at this step; those it did not see
    // have separated. Pairs of two members at rest keep their state.
    for (std::uint32_t slot : moved_) {
        std::vector<contact>& ks = proxies_[slot].contacts;
        for (size_t i = 0; i < ks.size();) {
            if (ks[i].step == step_) {
                ++i;
                continue;
            }
            unlink(ks[i].other, slot);
            ks[i] = ks.back();
            ks.pop_back();
        }
    }
}

void physics_world::unlink(std::uint32_t a, std::uint32_t b) {
    std::vector<contact>& ks = proxies_[a].contacts;
    for (size_t i = 0; i < ks.size(); ++i)
        if (ks[i].other == b) {
            ks[i] = ks.back();
            ks.pop_back();
            return;
        }
}

// ---------------------------------------------------------------- reports

namespace {

// Calls on_trigger_enter on the object's components, as long as they and it stay active.
void notify(game_object& o, collider& other) {
    const component* last = o.components().last(); // components a handler adds hear of the next contact
    for (component& c : o.components()) {
        if (!o.active_in_hierarchy()) return;
        if (c.is_enabled()) c.on_trigger_enter(other);
        if (&c == last) return;
    }
}

// The collider's object hears of the contact, and so does the object of the body it
// belongs to, once, when that is an ancestor.
void deliver(collider& self, collider& other) {
    game_object& o = self.object();
    notify(o, other);
    if (rigid_body* body = self.attached_body(); body && &body->object() != &o) notify(body->object(), other);
}

} // namespace

void physics_world::send_reports() {
    std::sort(reports_.begin(), reports_.end(), [](const report& x, const report& y) {
        return x.serial_a < y.serial_a || (x.serial_a == y.serial_a && x.serial_b < y.serial_b);
    });
    // Handlers may change membership: nothing below holds on to a proxy. Colliders are
    // freed only at the end of the frame, so the pointers stay valid; the serials tell
    // whether they are still the registrations that met.
    for (const report& r : reports_) {
        if (r.a->serial_ != r.serial_a || r.b->serial_ != r.serial_b) continue;
        deliver(*r.a, *r.b);
        deliver(*r.b, *r.a);
    }
    reports_.clear();
}

} // namespace bl
