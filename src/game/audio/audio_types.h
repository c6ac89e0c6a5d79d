#pragma once
// Scene-file registration of the audio control and the level music starter.
#include "platform/scene_data/type_registry.h"

void register_audio_types(bl::type_registry& reg);
