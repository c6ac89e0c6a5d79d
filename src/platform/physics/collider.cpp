/*
 * Joins a collider to its physics_world while it is enabled and passes on transform changes. The
 * world's add sets physics_ and its remove clears it, so testing it prevents a second removal.
 */
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/object.h"

namespace bl {

collider::~collider() {
    // The world's teardown frees objects without running hooks.
    if (physics_) physics_->remove(*this);
}

rigid_body* collider::attached_body() const {
    // The walk starts at the object itself, so its own body wins over an ancestor's.
    for (const game_object* o = &object(); o; o = o->parent())
        if (rigid_body* b = o->get_component<rigid_body>()) return b;
    return nullptr;
}

void collider::on_enable() {
    if (physics_world* p = physics_world::serving(*this)) {
        p->add(*this);
        watch_transform(true);
    }
}

void collider::on_disable() {
    watch_transform(false);
    if (physics_) physics_->remove(*this);
}

void collider::on_transform_changed() {
    if (physics_) physics_->transform_changed(*this);
}

} // namespace bl
