#pragma once
// The shaker family: an object's local position, rotation or scale swings sinusoidally
// around the value it had at start. The swing is computed from the game clock each frame
// (never accumulated), so it does not drift.
#include <cmath>

#include "platform/runtime/runtime.h"

class Object_Shaker : public bl::component {
public:
    float Animate_Speed = 8;                      // radians per second of game time
    bl::vec3 Animate_Amount{0.05f, 0.05f, 0.05f}; // amplitude per axis

protected:
    // The shaken value: base + sin(T * speed) * amount, T the game clock.
    bl::vec3 Swing(bl::vec3 base) const {
        const float s = std::sin(static_cast<float>(time().game_time) * Animate_Speed);
        return base + bl::scale(bl::vec3{s, s, s}, Animate_Amount);
    }
};

class Object_Position_Shaker : public Object_Shaker {
public:
    bl::vec3 Base_Position{};

protected:
    void start() override { Base_Position = object().local_position(); }
    void update() override { object().set_local_position(Swing(Base_Position)); }
};

class Object_Rotate_Shaker : public Object_Shaker {
public:
    bl::vec3 Base_Rotation{};

protected:
    void start() override { Base_Rotation = object().local_euler(); }
    void update() override { object().set_local_euler(Swing(Base_Rotation)); }
};

class Object_Scale_Shaker : public Object_Shaker {
public:
    bl::vec3 Base_Scale{};

protected:
    void start() override { Base_Scale = object().local_scale(); }
    void update() override { object().set_local_scale(Swing(Base_Scale)); }
};
