#pragma once
// The service components scene files may use: "audio_source_component".
namespace bl {

class type_registry;

void register_service_component_types(type_registry& reg);

} // namespace bl
