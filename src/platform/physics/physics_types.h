#pragma once
// The physics components scene files may use: "collider" and "rigid_body".
namespace bl {

class type_registry;

void register_physics_types(type_registry& reg);

} // namespace bl
