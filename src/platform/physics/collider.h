#pragma once
// A collider: a box or a sphere in its object's local space, placed in the world by the
// object's transform. A trigger collider reports contacts (on_trigger_enter) when it starts
// to overlap another collider; two solid colliders never report each other. A collider is
// part of the physics only while it is enabled: leaving forgets its overlaps, so a pair
// that still overlaps when it comes back counts as entering again.
#include <cstdint>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"

namespace bl {

class physics_world;
class rigid_body;

enum class collider_shape { box, sphere };

class collider final : public component {
public:
    collider() = default;
    ~collider() override;

    collider_shape shape = collider_shape::box;
    vec3 center{};          // local space, both shapes
    vec3 size{1, 1, 1};     // box: full edge lengths
    float radius = 0.5f;    // sphere
    bool is_trigger = false;

    // The nearest rigid body on this object or an ancestor; nullptr when there is none.
    rigid_body* attached_body() const;
    // A number of its own for each time it joins the physics, never given twice; 0 while out.
    std::uint64_t registration() const { return serial_; }

protected:
    void on_enable() override;
    void on_disable() override;
    void on_transform_changed() override;

private:
    friend class physics_world;
    physics_world* physics_ = nullptr; // set while registered
    std::uint32_t slot_ = 0;
    std::uint64_t serial_ = 0;         // this registration's number; 0 when not registered
};

} // namespace bl
