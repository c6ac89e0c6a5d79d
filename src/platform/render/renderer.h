#pragma once
// The OpenGL ES 2 renderer, shared by the desktop and the web hosts (WebGL 1). Each frame it
// draws the 3-D view from the current camera (flat-shaded shapes lit by one directional
// light, fading into the horizon far away), the sky behind them, the soft shadows and the
// particles over them, then the UI over it all in draw order. All shaders are GLSL ES 1.00.
//
//   std::string error;
//   auto r = bl::renderer::create(loader, error);   // with the GL context current
//   r->draw(world, width, height);                  // then the host swaps
//
// Everything that decides what is drawn is built on the CPU first (scene_batch, ui_batch);
// this class only uploads the two lists and issues one draw per list or clip run.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl_api.h"
#include "platform/render/scene_batch.h"
#include "platform/render/ui_batch.h"
#include "platform/runtime/world.h"

namespace bl {

class renderer {
public:
    // Loads the GL functions and builds the shaders; nullptr and one error line on failure.
    static std::unique_ptr<renderer> create(gl_loader loader, std::string& error);
    // Frees the GL objects; the context must still be current.
    ~renderer();
    renderer(const renderer&) = delete;
    renderer& operator=(const renderer&) = delete;

    // Draws the world's current frame into a drawable of `width` x `height` pixels.
    void draw(const world& w, int width, int height);
    // Waits until the GPU has finished the frame (for timing).
    void finish() const;
    // The frame just drawn (read before the swap), RGBA, top row first.
    std::vector<std::uint8_t> read_pixels(int width, int height) const;

    const scene_batch& scene() const { return scene_; }
    const ui_batch& ui() const { return ui_; }

private:
    struct program {
        GLuint id = 0;
        GLint view_projection = -1, light = -1, eye = -1, fog = -1, fog_color = -1, font = -1;
        // The sky's frame and colours; `ahead` is the shapes' too (their fog follows the view).
        GLint right = -1, up = -1, ahead = -1, horizon = -1, zenith = -1, ground = -1, eye_height = -1;
    };

    renderer() = default;
    bool build_programs(std::string& error);
    void upload_font();
    GLuint compile(GLenum kind, const char* source, std::string& error) const;
    bool link(program& p, const char* vertex, const char* fragment, std::initializer_list<const char*> attributes,
              std::string& error) const;
    void draw_scene();
    void draw_sky();
    // Tested against the shapes' depth, or over everything drawn so far.
    void draw_particles(const std::vector<particle_vertex>& triangles, bool behind_shapes);
    void draw_ui(int width, int height);
    void attribute(GLuint index, GLint size, GLenum type, bool normalized, GLsizei stride, size_t offset) const;
    void disable_attributes() const;

    gl_api gl_;
    program shapes_, particles_, sky_, overlay_;
    GLuint buffer_ = 0;
    GLuint font_texture_ = 0;
    scene_batch scene_;
    ui_batch ui_;
};

} // namespace bl
