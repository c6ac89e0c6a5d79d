/*
 * Registers the audio source component under its scene-file type name with its four authored
 * fields; its mute state and device handles are not registered here.
 */
#include "platform/services/services_types.h"

#include "platform/scene_data/type_registry.h"
#include "platform/services/audio_source_component.h"

namespace bl {

void register_service_component_types(type_registry& reg) {
    reg.add<audio_source_component>("audio_source_component")
        .field("clip", &audio_source_component::clip)
        .field("loop", &audio_source_component::loop)
        .field("play_on_awake", &audio_source_component::play_on_awake)
        .field("pitch", &audio_source_component::pitch);
}

} // namespace bl
