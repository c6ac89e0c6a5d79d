/*
 * Describes the collider and rigid body fields to the type registry.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene_data/type_registry.h"

namespace bl {

void register_physics_types(type_registry& reg) {
    reg.add_enum<collider_shape>("collider_shape", {{"box", collider_shape::box}, {"sphere", collider_shape::sphere}});
    reg.add<collider>("collider")
        .field("shape", &collider::shape)
        .field("center", &collider::center)
        .field("size", &collider::size)
        .field("radius", &collider::radius)
        .field("is_trigger", &collider::is_trigger);
    // Binds velocity_ itself, past set_velocity and its wake; physics_world::add wakes each body
    // that joins, so a velocity present by then takes effect.
    reg.add<rigid_body>("rigid_body").field("velocity", &rigid_body::velocity_);
}

} // namespace bl
