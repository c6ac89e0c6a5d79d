#pragma once
// Spins an object at a constant rate; the angles accumulate.
#include "platform/runtime/runtime.h"

class Object_Rotator : public bl::component {
public:
    bl::vec3 Rotation{}; // degrees per second about each local axis

protected:
    void update() override { object().set_local_euler(object().local_euler() + Rotation * time().delta); }
};
