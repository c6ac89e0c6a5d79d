/*
 * Wraps one SDL window and the GL context made for it, which live and die together. Opening tries
 * each context kind in turn and keeps the first that works; the other methods ask SDL afresh on
 * each call, so a resize or a move to another display shows at once.
 */
#include "platform/hosts/desktop/desktop_window.h"

#include <SDL.h>

namespace bl {

namespace {

// A profile of 0 asks SDL for no particular profile, as a 2.1 context needs.
struct context_kind {
    int profile, major, minor;
};

// ES 2.0 first, the renderer's native API; desktop GL 2.1 runs the same shaders.
constexpr context_kind context_kinds[] = {{SDL_GL_CONTEXT_PROFILE_ES, 2, 0}, {0, 2, 1}};

} // namespace

std::unique_ptr<desktop_window> desktop_window::open(int width, int height, std::string& error) {
    for (const context_kind& kind : context_kinds) {
        // Clears what the previous round asked for. The attributes must be set before the window
        // is created, because SDL reads them then; that is why each kind gets a window of its own.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_Window* window = SDL_CreateWindow("Bright Lane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            // A later failure overwrites this text, and a later success leaves it in place, so the
            // returned pointer tells the outcome, not `error`.
            error = std::string("cannot open a window: ") + SDL_GetError();
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            error = std::string("cannot make an OpenGL context: ") + SDL_GetError();
            SDL_DestroyWindow(window);
            continue;
        }
        // Vsync when the driver has it; where it is ignored, the host's frame pacer caps the rate.
        SDL_GL_SetSwapInterval(1);
        return std::unique_ptr<desktop_window>(new desktop_window(window, context));
    }
    return nullptr;
}

desktop_window::~desktop_window() {
    // The context goes while the window it was made for still exists.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
}

vec2 desktop_window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void desktop_window::drawable_size(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void desktop_window::swap() const { SDL_GL_SwapWindow(window_); }

double desktop_window::refresh_rate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    // SDL gives a rate of 0 for a display that does not state one, and a negative index when it
    // cannot tell the display; both fall through to 60.
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
    return 60;
}

std::uint32_t desktop_window::id() const { return SDL_GetWindowID(window_); }

void* desktop_window::gl_function(const char* name) { return SDL_GL_GetProcAddress(name); }

} // namespace bl
