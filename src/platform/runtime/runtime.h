#pragma once
// The runtime in one include: objects, components, scenes, the world and its frame loop.
#include "platform/runtime/callback.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/component.h"
#include "platform/runtime/host_services.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"
#include "platform/runtime/object_template.h"
#include "platform/runtime/random.h"
#include "platform/runtime/routine.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/world.h"
