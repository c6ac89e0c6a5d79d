#include "platform/physics/rigid_body.h"

#include "platform/physics/physics_world.h"

namespace bl {

rigid_body::~rigid_body() {
    // The world's teardown frees objects without running hooks.
    if (physics_) physics_->remove(*this);
}

void rigid_body::set_velocity(vec3 v) {
    velocity_ = v;
    if (physics_) physics_->wake(*this);
}

void rigid_body::on_enable() {
    if (physics_world* p = physics_world::serving(*this)) p->add(*this);
}

void rigid_body::on_disable() {
    if (physics_) physics_->remove(*this);
}

} // namespace bl
