#pragma once
// The shaker family's base: an object's local position, rotation or scale swings sinusoidally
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
