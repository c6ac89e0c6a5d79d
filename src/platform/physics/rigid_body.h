#pragma once
// A rigid body: moves its object by its velocity every physics step, before contacts are
// found. Colliders on its object and below belong to it: they move with it, its object
// hears their contacts, and they never report each other. There is no gravity and no
// collision response; the game steers its bodies by setting the velocity.
#include <cstdint>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"

namespace bl {

class physics_world;

class rigid_body : public component {
public:
    rigid_body() = default;
    ~rigid_body() override;

    vec3 velocity{}; // world units per second

protected:
    void on_enable() override;
    void on_disable() override;

private:
    friend class physics_world;
    physics_world* physics_ = nullptr; // set while registered
    std::uint32_t index_ = 0;
};

} // namespace bl
