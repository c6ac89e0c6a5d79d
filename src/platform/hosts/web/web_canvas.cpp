#include "platform/hosts/web/web_canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/services/debug_log.h"

namespace bl {

namespace {

// Phones at a pixel ratio of 3 would have the game fill nine times the CSS pixels; at 2 it is
// still sharp, and software WebGL keeps its frame rate.
constexpr double highest_pixel_ratio = 2;

} // namespace

bool web_canvas::open() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // No multisampling, as in the desktop window: the shapes are large and flat, and at the
    // pixel ratios drawn (up to 2) the edges stay fine, while a software WebGL (phones whose GPU
    // the browser refuses, machines without one) would spend most of each frame resolving it.
    attributes.antialias = EM_FALSE;
    // The renderer needs no extension; turning them all on costs tens of milliseconds.
    attributes.enableExtensionsByDefault = EM_FALSE;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    // Sized first, so the context's buffers are made once, at their final size.
    follow_size();
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(selector, &attributes);
    if (context <= 0) {
        debug_log("web: this browser gives no WebGL 1 context on " + std::string(selector));
        return false;
    }
    emscripten_webgl_make_context_current(context);
    emscripten_set_webglcontextlost_callback(selector, this, EM_FALSE, &web_canvas::on_lost);
    emscripten_set_webglcontextrestored_callback(selector, this, EM_FALSE, &web_canvas::on_restored);
    return true;
}

// Consuming the loss event is what lets the browser give the context back.
int web_canvas::on_lost(int, const void*, void* self) {
    static_cast<web_canvas*>(self)->lost_ = true;
    debug_log("web: the WebGL context was lost");
    return EM_TRUE;
}

int web_canvas::on_restored(int, const void*, void* self) {
    auto& canvas = *static_cast<web_canvas*>(self);
    canvas.lost_ = false;
    canvas.restored_ = true;
    return EM_TRUE;
}

bool web_canvas::take_restored() {
    const bool restored = restored_;
    restored_ = false;
    return restored;
}

void web_canvas::follow_size() {
    double css_width = 0;
    double css_height = 0;
    emscripten_get_element_css_size(selector, &css_width, &css_height);
    const double ratio = std::min(emscripten_get_device_pixel_ratio(), highest_pixel_ratio);
    const vec2 buffer{static_cast<float>(std::lround(css_width * ratio)),
                      static_cast<float>(std::lround(css_height * ratio))};
    css_ = {static_cast<float>(css_width), static_cast<float>(css_height)};
    if (buffer == buffer_) return;
    buffer_ = buffer;
    emscripten_set_canvas_element_size(selector, static_cast<int>(buffer.x), static_cast<int>(buffer.y));
}

} // namespace bl
