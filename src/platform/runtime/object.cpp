/*
 * Carries out tree, activation and transform changes on an object, recording each in the object
 * before the world, if there is one, hears of it. On a detached object the same calls only change
 * its own state. World-space values are not stored: each read climbs through the parents, settling
 * every level before using its fields. Transform writes settle first as well, then notify the
 * components that watch.
 */
#include "platform/runtime/object.h"

#include "platform/runtime/world.h"

namespace bl {

game_object::~game_object() = default;

world* game_object::owner_world() const { return scene_ ? scene_->owner_world() : nullptr; }

void game_object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    if (world* w = owner_world()) {
        ++w->activation_changes_;
        w->refresh_activation(*this);
    }
}

int game_object::child_count() const { return static_cast<int>(std::distance(children_.begin(), children_.end())); }

// An index of zero or less gives the first child.
game_object* game_object::child(int index) const {
    game_object* c = children_.first();
    for (; c && index > 0; --index) c = children_.after(c);
    return c;
}

game_object* game_object::find_child(std::string_view child_name) const {
    for (game_object& c : children_)
        if (c.name == child_name) return &c;
    return nullptr;
}

game_object* game_object::add_child(std::unique_ptr<game_object> child) {
    game_object* raw = child.get();
    raw->parent_ = this;
    children_.push_back(std::move(child));
    // A new child has no scene yet, and an object of no scene (or of a scene not yet in a
    // world) gives it none: its scene is given when the scene joins a world.
    if (scene_) raw->set_scene_recursive(scene_);
    // Comes last, so the world meets a child whose parent, list place and scene are already set.
    if (world* w = owner_world()) w->joined(*raw);
    return raw;
}

void game_object::set_scene_recursive(scene* s) {
    scene_ = s;
    for (game_object& c : children_) c.set_scene_recursive(s);
}

std::string game_object::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    return p + "/" + name;
}

void game_object::attach_component(std::unique_ptr<component> c) {
    c->object_ = this;
    component* raw = c.get();
    components_.push_back(std::move(c));
    if (world* w = owner_world()) {
        ++w->joins_; // searches of the scenes may find it
        // A component added to a live, active object is created at once.
        if (active_in_hierarchy_) {
            std::vector<component*> on{raw};
            w->enable_all(on);
        }
    }
}

void game_object::settle_deferred() const {
    bool still = false;
    // settle_owed() stands left of the ||, so every component is settled even after one reports
    // that it still owes.
    for (component& c : components_) still = c.settle_owed() || still;
    const_cast<game_object*>(this)->deferred_ = still;
}

affine game_object::local_to_world() const {
    settle();
    const affine local = compose_local(position_, euler_, scale_);
    return parent_ ? parent_->local_to_world() * local : local;
}

vec3 game_object::world_position() const {
    settle();
    return parent_ ? parent_->local_to_world().apply(position_) : position_;
}

void game_object::set_world_position(vec3 p) {
    settle();
    // With an unrotated parent at x 10 and scale 2, a world x of 14 is stored as (14 - 10) / 2 =
    // 2.
    position_ = parent_ ? inverse(parent_->local_to_world()).apply(p) : p;
    moved();
}

void game_object::tell_watchers() {
    for (component& c : components_)
        if (c.watches_transform_) c.on_transform_changed();
    // The count lets the walk skip whole branches without a watcher.
    for (game_object& child : children_)
        if (child.watchers_below_) child.tell_watchers();
}

mat3 game_object::world_rotation() const {
    settle();
    const mat3 local = rotation_from_euler(euler_);
    return parent_ ? parent_->world_rotation() * local : local;
}

void game_object::set_world_rotation(const mat3& r) {
    settle();
    // The transpose undoes the parent's rotation only because world_rotation() leaves scale out.
    euler_ = euler_from_rotation(parent_ ? parent_->world_rotation().transposed() * r : r);
    moved();
}

void game_object::look_at(vec3 target) {
    const vec3 d = target - world_position();
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // A target at the object's own position gives no direction, so the rotation stays.
    if (flat == 0 && d.y == 0) return;
    // Positive pitch tips +z downwards, hence the minus: a target one up and one ahead gives -45.
    const float pitch = std::atan2(-d.y, flat) * rad_to_deg;
    const float yaw = std::atan2(d.x, d.z) * rad_to_deg;
    set_world_rotation(rotation_from_euler({pitch, yaw, 0}));
}

} // namespace bl
