#pragma once
// The game's window: resizable, with an OpenGL ES 2.0 context (or a desktop GL 2.1 one
// where ES is not offered; the renderer's shaders serve both) and vsync where the driver
// allows it. SDL's video subsystem must be up.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/math.h"

struct SDL_Window;

namespace bl {

class desktop_window {
public:
    // nullptr and one error line when no window or no GL context can be made.
    static std::unique_ptr<desktop_window> open(int width, int height, std::string& error);
    ~desktop_window();
    desktop_window(const desktop_window&) = delete;
    desktop_window& operator=(const desktop_window&) = delete;

    // In window coordinates, the units of mouse and touch positions.
    vec2 size() const;
    // In pixels, what the renderer draws into (larger than size() on high-density screens).
    void drawable_size(int& width, int& height) const;
    void swap() const;
    // Frames a second of the display the window is on; 60 where it does not say.
    double refresh_rate() const;
    std::uint32_t id() const;

    // GL functions by name, for the renderer.
    static void* gl_function(const char* name);

private:
    desktop_window(SDL_Window* window, void* context) : window_(window), context_(context) {}
    SDL_Window* window_;
    void* context_;
};

} // namespace bl
