#pragma once
// Swings the object's local position around the value it had at start.
#include "effects/Object_Shaker.h"

class Object_Position_Shaker final : public Object_Shaker {
public:
    bl::vec3 Base_Position{};

protected:
    void start() override { Base_Position = object().local_position(); }
    void update() override { object().set_local_position(Swing(Base_Position)); }
};
