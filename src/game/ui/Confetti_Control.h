#pragma once
// The confetti burst of a won level. What is left of it goes when the next level starts to
// play, so no confetti hangs in the sky of the level after.
#include "platform/anim/particle_effect.h"
#include "platform/runtime/runtime.h"

class Confetti_Control final : public bl::component {
public:
    bl::particle_effect* Confetti_Particles = nullptr;

    // Clears what is left of the last burst and plays it again from the start.
    void Play_Confetti() {
        if (!Confetti_Particles) return;
        Confetti_Particles->clear();
        Confetti_Particles->play();
    }
    // Level-play listener.
    void Clear_Confetti() {
        if (Confetti_Particles) Confetti_Particles->clear();
    }

protected:
    void on_enable() override;
};
