#pragma once
// Swings the object's local rotation (Euler angles) around the value it had at start.
#include "effects/Object_Shaker.h"

class Object_Rotate_Shaker final : public Object_Shaker {
public:
    bl::vec3 Base_Rotation{};

protected:
    void start() override { Base_Rotation = object().local_euler(); }
    void update() override { object().set_local_euler(Swing(Base_Rotation)); }
};
