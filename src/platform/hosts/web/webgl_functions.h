#pragma once
// The renderer's GL functions on the web: emscripten's WebGL 1 bindings, linked statically.
// The loader answers exactly the names the renderer's table asks for, so the build carries
// no lookup table of every GL function (emscripten's own GetProcAddress would).
#include "platform/render/gl_api.h"

namespace bl {

void* webgl_function(const char* name);

} // namespace bl
