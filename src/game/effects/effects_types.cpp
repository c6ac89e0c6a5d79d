/*
 * Registers the shakers and the rotator with the type registry, together with the fields that tune
 * them.
 */
#include "effects/effects_types.h"

#include "effects/Object_Position_Shaker.h"
#include "effects/Object_Rotate_Shaker.h"
#include "effects/Object_Rotator.h"
#include "effects/Object_Scale_Shaker.h"
#include "effects/Object_Shaker.h"

void register_effects_types(bl::type_registry& reg) {
    reg.add<Object_Shaker>("Object_Shaker")
        .field("Animate_Speed", &Object_Shaker::Animate_Speed)
        .field("Animate_Amount", &Object_Shaker::Animate_Amount);
    // Naming Object_Shaker as the base ties these types to the speed and amount registered above.
    // Their base values are not registered; start() overwrites them with the object's current
    // ones.
    reg.add<Object_Position_Shaker, Object_Shaker>("Object_Position_Shaker");
    reg.add<Object_Rotate_Shaker, Object_Shaker>("Object_Rotate_Shaker");
    reg.add<Object_Scale_Shaker, Object_Shaker>("Object_Scale_Shaker");
    reg.add<Object_Rotator>("Object_Rotator").field("Rotation", &Object_Rotator::Rotation);
}
