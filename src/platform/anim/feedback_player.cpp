/*
 * Hands each authored step to the tween, haptic or particle code, which carries it on after the
 * call returns, so no progress is kept here.
 */
#include "platform/anim/feedback_player.h"

#include "platform/anim/particle_effect.h"
#include "platform/anim/tween.h"
#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/services/debug_log.h"

namespace bl {

void feedback_player::play() {
    world* w = object().owner_world();
    if (!w) {
        debug_log("Cannot play the feedback of " + object().path() + ": the object is not in a world");
        return;
    }
    // A null target or effect skips only its own step.
    for (const feedback_step& step : steps) {
        switch (step.kind) {
        case feedback_kind::shake_position:
            // A new shake ends the position tween running on its target, so of two shake steps on
            // one target only the later keeps going.
            if (step.target && !step.target->destroying())
                shake_position(*step.target, step.duration, step.strength, step.vibrato);
            break;
        case feedback_kind::haptic:
            if (haptics_on && w->services.haptic) w->services.haptic->play({step.pattern});
            break;
        case feedback_kind::particles:
            if (step.effect && !step.effect->object().destroying()) step.effect->play();
            break;
        }
    }
}

} // namespace bl
