#pragma once
// A rigid body: moves its object by its velocity every physics step, before contacts are
// found. Colliders on its object and below belong to it: they move with it, its object
// hears their contacts, and they never report each other. There is no gravity and no
// collision response; the game steers its bodies by setting the velocity.
//
// A body at rest sleeps: the physics step does not look at it (a course holds thousands of
// officers standing still) until a new velocity wakes it.
#include <cstdint>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"

namespace bl {

class physics_world;
class type_registry;

class rigid_body final : public component {
public:
    rigid_body() = default;
    ~rigid_body() override;

    vec3 velocity() const { return velocity_; } // world units per second
    void set_velocity(vec3 v);

protected:
    void on_enable() override;
    void on_disable() override;

private:
    friend class physics_world;
    friend void register_physics_types(type_registry& reg); // the scene files author the velocity
    vec3 velocity_{};
    physics_world* physics_ = nullptr; // set while registered
    std::uint32_t index_ = 0;
    bool awake_ = false; // listed among the physics' moving bodies
};

} // namespace bl
