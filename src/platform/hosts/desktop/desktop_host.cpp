/*
 * Runs a game in an SDL window, either live or just long enough to save one picture. run_desktop
 * checks the options, starts SDL, opens the host and picks the loop: play() steps, draws and paces
 * frames against the wall clock, while screenshot() steps without waiting and draws once at the
 * end. Both take input through pump_events() and advance the world through step(), and both ask
 * run_control whether the run has stopped. Failures come back as false or null with their text in
 * a shared error string, which run_desktop prints.
 */
#include "platform/hosts/desktop/desktop_host.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <thread>

#include "platform/hosts/desktop/frame_pacer.h"
#include "platform/hosts/native/native_wiring.h"
#include "platform/hosts/native/openal_audio_device.h"
#include "platform/render/png_file.h"
#include "platform/services/silent_audio_device.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

// A screenshot run asks for silence; otherwise silence is the fallback when no sound device opens,
// so a missing device does not stop the game.
std::unique_ptr<audio_device> open_sound(bool silent) {
    if (!silent)
        if (std::unique_ptr<openal_audio_device> device = openal_audio_device::open_default()) return device;
    return std::make_unique<silent_audio_device>();
}

// SDL is up for as long as this lives.
class sdl_library {
public:
    // False when SDL cannot start, or when it could only find a video driver that shows
    // nothing (SDL falls back to its offscreen driver when there is no display). A driver
    // asked for by name with SDL_VIDEODRIVER is taken as it is: tests draw offscreen.
    bool start(std::string& error) {
        const char* asked = SDL_getenv("SDL_VIDEODRIVER");
        // A variable that is set but empty counts as not named.
        const bool named = asked && *asked;
        // Checked first, so SDL's probing of absent display servers prints nothing.
        if (!named && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
            error = "neither DISPLAY nor WAYLAND_DISPLAY is set";
            return false;
        }
        up_ = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
        if (!up_) {
            error = SDL_GetError();
            return false;
        }
        const std::string_view driver = SDL_GetCurrentVideoDriver();
        if ((driver == "offscreen" || driver == "dummy") && !named) {
            error = "SDL found only its " + std::string(driver) + " video driver";
            return false;
        }
        return true;
    }
    ~sdl_library() {
        // Also covers a start() that brought SDL up and then refused its driver; after a failed
        // SDL_Init there is nothing to quit.
        if (up_) SDL_Quit();
    }

private:
    bool up_ = false;
};

} // namespace

desktop_host::desktop_host(const command_line_options& options, const desktop_options& desktop)
    : options_(options), desktop_(desktop) {}

desktop_host::~desktop_host() = default;

// Builds in order of need: the renderer loads its functions through the window's GL, the wiring
// takes the audio device, and the run control and pointer input take the session. A failure at any
// stage returns null and frees what was built so far.
std::unique_ptr<desktop_host> desktop_host::open(const game_program& game, const command_line_options& options,
                                                 const desktop_options& desktop, std::optional<input_script> script,
                                                 std::string& error) {
    std::unique_ptr<desktop_host> host(new desktop_host(options, desktop));
    host->window_ = desktop_window::open(desktop.window_width, desktop.window_height, error);
    if (!host->window_) return nullptr;
    host->renderer_ = renderer::create(&desktop_window::gl_function, error);
    if (!host->renderer_) return nullptr;

    host->audio_ = open_sound(!desktop.screenshot_path.empty());
    host->wiring_ = open_native_wiring(game, options, *host->audio_, host->haptics_, nullptr, error);
    if (!host->wiring_) return nullptr;
    game_session& session = host->wiring_->session();
    host->run_ = std::make_unique<run_control>(session, options, std::move(script));
    if (!host->run_->start(error)) return nullptr;
    host->pointer_ = std::make_unique<pointer_input>(session.ui());
    return host;
}

bool desktop_host::pump_events() {
    // A request to close does not cut the loop short: the rest of the queue is still handled
    // before false is returned.
    bool go_on = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) go_on = false;
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) go_on = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE && e.window.windowID == window_->id())
            go_on = false;
        haptics_.handle(e);
        // A screenshot shows the scripted game, not what the mouse happens to do.
        if (desktop_.screenshot_path.empty()) pointer_->handle(e, window_->size());
    }
    return go_on;
}

void desktop_host::step(float delta, float real_delta) {
    // Set before the frame runs, so a resized window is already known to the UI in that same
    // frame.
    wiring_->session().ui().set_window_size(window_->size());
    game_world().frame(delta, real_delta);
}

void desktop_host::draw() {
    int width = 0, height = 0;
    window_->drawable_size(width, height);
    renderer_->draw(game_world(), width, height);
}

bool desktop_host::play(std::string& error) {
    const double ticks_per_second = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 origin = SDL_GetPerformanceCounter();
    // The origin is subtracted while both counts are still integers, so a large counter value
    // costs no precision.
    const auto wall_clock = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - origin) / ticks_per_second; };
    double last = 0;
    double lost = 0; // seconds a recorded run let go
    bool played = true;
    frame_pacer pacer(window_->refresh_rate(), frame_pacer::clock::now());
    while (played && !run_->length_reached() && pump_events()) {
        if (run_->recording()) {
            // A recorded run steps by --dt, as its headless replay will, held to the wall
            // clock so that it plays at its own speed. Behind by more than a long frame (the
            // window was dragged, the machine slept), it lets the lost time go, not racing.
            const double ahead = game_world().time().real_time - (wall_clock() - lost);
            // The delay is cut to whole milliseconds, 10 for 0.0105 s ahead, but the error does
            // not build up because each pass measures against the clock again.
            if (ahead > 0) SDL_Delay(static_cast<Uint32>(ahead * 1000));
            // With the game at 10 s and the clock at 15 s, ahead is -5, so lost becomes 5 and the
            // next comparison starts level. A smaller lag is left in place, and the frames that
            // follow skip their delay until it is made up.
            if (-ahead > longest_frame) lost -= ahead;
            step(options_.frame_step, options_.frame_step);
        } else {
            const double now = wall_clock();
            const auto real_delta = static_cast<float>(now - last);
            last = now;
            // After a stall the game moves on by at most longest_frame, while the real delta still
            // carries the whole gap.
            step(std::min(real_delta, longest_frame), real_delta);
        }
        // Asked before drawing, so the frame on which a run stops is never shown.
        played = !run_->stopped(error);
        if (!played) break;
        draw();
        window_->swap();
        std::this_thread::sleep_for(pacer.wait_after(frame_pacer::clock::now()));
    }
    // Reached however the loop ended; played is false only when the run was stopped, not when the
    // window was closed or the length reached.
    return run_->finish(played, error);
}

bool desktop_host::screenshot(std::string& error) {
    const double at = desktop_.screenshot_time.value_or(0);
    // The body runs before the time is tested, so even a screenshot at time 0 shows a world that
    // has had one frame.
    do {
        if (!pump_events()) {
            error = desktop_.screenshot_path + ": the window was closed before the screenshot";
            return false;
        }
        // Fixed steps make the pictured moment independent of how fast the machine is.
        step(options_.frame_step, options_.frame_step);
        if (run_->stopped(error)) {
            if (error.empty()) error = desktop_.screenshot_path + ": a level scene was refused before the screenshot";
            return false;
        }
    } while (!time_reached(game_world().time().real_time, at));
    // The pixels are read back with no swap in between, since a swap leaves the contents of the
    // back buffer undefined.
    draw();
    int width = 0, height = 0;
    window_->drawable_size(width, height);
    return write_png(desktop_.screenshot_path, width, height, renderer_->read_pixels(width, height), error);
}

int run_desktop(const game_program& game, const command_line_options& options, const desktop_options& desktop) {
    // Option conflicts are reported before SDL starts, so they show up even without a display.
    if (options.print_events || options.dump_store)
        return report_usage_error("--events and --dump-store are for --headless runs", desktop_usage_text());
    if (!options.record_path.empty() && !desktop.screenshot_path.empty())
        return report_usage_error("--record is for play, not for a --screenshot run", desktop_usage_text());
    std::optional<input_script> script;
    if (!read_script_option(options, script)) return usage_exit_code;
    std::string error;
    // Declared before the host and so destroyed after it: the window and renderer are gone by the
    // time SDL quits.
    sdl_library sdl;
    if (!sdl.start(error)) {
        print_line(stderr, "brightlane: no display to open a window on (" + error +
                   "); play without one with `brightlane --headless --seconds 30`, or in a browser with `scripts/web`");
        return failure_exit_code;
    }
    std::unique_ptr<desktop_host> host = desktop_host::open(game, options, desktop, std::move(script), error);
    if (!host) {
        print_line(stderr, "brightlane: " + error);
        return failure_exit_code;
    }
    const bool done = desktop.screenshot_path.empty() ? host->play(error) : host->screenshot(error);
    // The text and the exit code are independent: a message is printed whenever there is one, and
    // done alone decides the code.
    if (!error.empty()) print_line(stderr, "brightlane: " + error);
    return done ? 0 : failure_exit_code;
}

} // namespace bl
