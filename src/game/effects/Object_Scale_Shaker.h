#pragma once
// Swings the object's local scale around the value it had at start.
#include "effects/Object_Shaker.h"

class Object_Scale_Shaker final : public Object_Shaker {
public:
    bl::vec3 Base_Scale{};

protected:
    void start() override { Base_Scale = object().local_scale(); }
    void update() override { object().set_local_scale(Swing(Base_Scale)); }
};
