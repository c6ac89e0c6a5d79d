#pragma once
// Particle effects: bursts and streams of small coloured squares (confetti, sparkles, coin
// glints). Particles live in world space in one flat array per effect, move by their
// velocity and fall by gravity in the frame's late step, and die at the end of their
// lifetime. Their random directions come from the world's seeded random source, so a
// headless run is repeatable.
//
//   effect->clear(); effect->play();   // restart from nothing
//   effect->detach(); effect->play();  // keeps its place while its parent moves or hides
//
// play() starts the emission from the start: the burst at the next late step, then `rate`
// particles a second for `duration` seconds. It plays until the emission is over and its
// last particle has died, or until stop(), which ends the emission and lets the particles
// in flight finish. clear() removes the particles in flight and nothing else.
//
// An effect shows only while its object is active in the hierarchy; once hidden it stops
// and its particles vanish. detach() turns it into an effect of the scene's root: from then
// on it emits from the world place and direction it had at the call, whatever its parent
// does, and only its object's own active flag (and destruction) can hide it. It still goes
// when its object is destroyed.
//
// The renderer reads particles() of every effect in the particle_system.
#include <cstdint>
#include <vector>

#include "platform/anim/component_system.h"
#include "platform/runtime/component.h"
#include "platform/runtime/math.h"
#include "platform/ui/color.h"

namespace bl {

class random_source;

struct particle {
    vec3 position; // world space
    vec3 velocity; // world units per second
    float age = 0; // seconds since birth
    float lifetime = 0;
    bl::color color;
    float size = 0; // edge length in world units
};

class particle_effect final : public component {
public:
    // Authored emission.
    std::int32_t burst_count = 20; // particles born at once when played
    float rate = 0;                // particles a second after the burst...
    float duration = 1;            // ...for this many seconds
    float lifetime = 1;            // seconds each particle lives
    float speed = 2;               // world units per second at birth
    float spread = 45;             // degrees from the object's up axis (+y); 180 is every way
    float gravity = 9.81f;         // world units per second squared, pulling along -y
    bl::color color;
    // When not empty, the particles of each emission take these colours in turn instead of
    // `color` (confetti of many colours; no extra random draws, so runs stay as they were).
    std::vector<bl::color> palette;
    float size = 0.1f;
    // Drawn over the UI rather than in the scene: confetti over a level's outcome screen.
    bool over_ui = false;

    void play();
    void stop();
    void clear();
    bool is_playing() const { return playing_; }
    void detach();
    bool detached() const { return detached_; }

    const std::vector<particle>& particles() const { return particles_; }
    // Where new particles are born, in world space.
    vec3 emitter_position() const;

    // Called by the particle_system in the late step; true while there is more to do
    // (particles alive, or emission going on).
    bool advance(float delta);

protected:
    void awake() override;
    void on_destroy() override;

private:
    friend class component_system<particle_effect>;
    bool shown() const;
    mat3 emitter_rotation() const;
    void emit(int count, random_source& random);

    bool playing_ = false;
    bool burst_due_ = false;
    double emitting_for_ = 0; // seconds of emission since play(), up to `duration`
    std::int64_t emitted_by_rate_ = 0;
    bool detached_ = false;
    vec3 detached_position_;
    mat3 detached_rotation_;
    std::vector<particle> particles_;
    component_system<particle_effect>* system_ = nullptr;
    system_membership membership_;
};

using particle_system = component_system<particle_effect>;

} // namespace bl
