#pragma once
// Spins an object at a constant rate; the angles accumulate. A spinner nobody looks at (a coin
// far down the course, in a run without a window) owes its turns and makes them when it is
// looked at, each frame's own, in order: bit for bit the angles of turning every frame.
#include "platform/runtime/runtime.h"

class Object_Rotator final : public bl::deferred_update {
public:
    bl::vec3 Rotation{}; // degrees per second about each local axis

protected:
    void step(float delta) override { object().set_local_euler(object().local_euler() + Rotation * delta); }
};
