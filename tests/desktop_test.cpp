// The windowed host: its command line, the pointer it makes of mouse and touch events,
// controller rumble, and the pictures the game draws. Picture tests run the built program
// with --screenshot on Mesa's software OpenGL, under the X server scripts/test starts
// (xvfb-run), or on SDL's offscreen driver when there is no display; they check what a
// player would notice (the road where the road should be, the outfit near the centre, text
// on the screens) rather than exact pixels. The X server is started with -noreset: tests
// run side by side, and an Xvfb that resets when its last client leaves refuses the games
// that connect during the reset.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/hosts/desktop/desktop_options.h"
#include "platform/hosts/desktop/frame_pacer.h"
#include "platform/hosts/desktop/pointer_input.h"
#include "platform/hosts/desktop/rumble_haptics.h"
#include "platform/hosts/native/desktop_module.h"
#include "platform/run/command_line.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_pointer_handler.h"
#include "platform/ui/ui_system.h"
#include "program_runner.h"
#include "scene_folder.h"

// SDL's controller support talks to D-Bus, whose library keeps a buffer until exit.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus\n"; }

namespace {

using namespace test_support;

const std::string fixture_dir = std::string(BRIGHTLANE_FIXTURES) + "/desktop";

// ---------------------------------------------------------------- helpers

// Where the program draws: the X server of the run when there is one, else SDL's offscreen
// driver.
//
// Mesa's allocations that live until exit are not the game's leaks, but the sanitizer can
// only tell whose they are while Mesa's libraries stay loaded; SDL unloads them at exit. So
// the libraries are preloaded, which keeps them, and named in the suppressions.
//
// The window's other libraries come with the desktop module, loaded while the program runs,
// so their thread-local blocks are dynamic ones. The sanitizers' runtime of GCC 12 takes such
// a block for an old glibc's when it happens to sit at a certain offset in its page, and its
// check at exit then crashes now and then ("Tracer caught signal 11"); it is told not to
// track those blocks (intercept_tls_get_addr=0).
std::string display_environment() {
    std::string preload;
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "dri/swrast_dri.so"}) {
        const std::string path = std::string("/usr/lib/x86_64-linux-gnu/") + lib;
        if (fs::exists(path)) preload += (preload.empty() ? "" : " ") + path;
    }
    std::string env = "LSAN_OPTIONS=suppressions=" + shell_quoted(fixture_dir + "/lsan.supp") +
                      " ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0:intercept_tls_get_addr=0\" ";
    if (!preload.empty()) env += "LD_PRELOAD=" + shell_quoted(preload) + " ";
    const char* display = std::getenv("DISPLAY");
    return env + (display && *display ? "" : "SDL_VIDEODRIVER=offscreen ");
}

// A run of the window game keeping its saved game in `scratch`.
run_result run_game(const scratch_dir& scratch, const std::string& args, const std::string& environment) {
    return run_brightlane(scratch, args + " --data-dir " + shell_quoted(scratch.file("data")), environment);
}

struct rgb {
    float r = 0, g = 0, b = 0;
};

struct picture {
    int width = 0, height = 0;
    std::vector<unsigned char> pixels; // RGBA, top row first

    static picture load(const std::string& path) {
        picture p;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 4);
        if (data) p.pixels.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4);
        stbi_image_free(data);
        return p;
    }
    rgb at(int x, int y) const {
        const unsigned char* px = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f};
    }
    // The share of the pixels in a region (fractions of the picture) that satisfy `is`.
    double share(float fx0, float fy0, float fx1, float fy1, const std::function<bool(rgb)>& is) const {
        int hits = 0, all = 0;
        for (int y = static_cast<int>(fy0 * static_cast<float>(height)); y < static_cast<int>(fy1 * static_cast<float>(height)); ++y)
            for (int x = static_cast<int>(fx0 * static_cast<float>(width)); x < static_cast<int>(fx1 * static_cast<float>(width)); ++x) {
                ++all;
                hits += is(at(x, y)) ? 1 : 0;
            }
        return all ? static_cast<double>(hits) / all : 0;
    }
    bool operator==(const picture&) const = default;
};

// A pixel of a surface of colour `c` under the scene's light: the same hue, somewhere
// between the shadowed and the fully lit shade (UI colours are drawn unlit, at k = 1).
std::function<bool(rgb)> shade_of(rgb c) {
    return [c](rgb p) {
        const float cc = c.r * c.r + c.g * c.g + c.b * c.b;
        const float k = (p.r * c.r + p.g * c.g + p.b * c.b) / cc;
        if (k < 0.45f || k > 1.1f) return false;
        return std::max({std::abs(p.r - k * c.r), std::abs(p.g - k * c.g), std::abs(p.b - k * c.b)}) < 0.07f;
    };
}

picture screenshot(const scratch_dir& scratch, const std::string& args, double at, const std::string& name = "shot.png") {
    const std::string file = scratch.file(name);
    std::ostringstream when;
    when << at;
    const run_result r = run_game(scratch, args + " --screenshot " + shell_quoted(file) + " --at " + when.str(),
                                        display_environment());
    EXPECT_EQ(r.status, 0) << r.err;
    return picture::load(file);
}

// ---------------------------------------------------------------- the command line

TEST(DesktopOptions, TakesItsOwnOptionsAndPassesTheRestOn) {
    const char* args[] = {"--seed", "3", "--window", "800x600", "--screenshot", "a.png", "--at", "2.5", "--scenes", "x"};
    std::vector<const char*> shared;
    std::string error;
    const auto o = bl::take_desktop_options(args, shared, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->window_width, 800);
    EXPECT_EQ(o->window_height, 600);
    EXPECT_EQ(o->screenshot_path, "a.png");
    EXPECT_EQ(o->screenshot_time, 2.5);
    EXPECT_EQ(std::vector<std::string>(shared.begin(), shared.end()), (std::vector<std::string>{"--seed", "3", "--scenes", "x"}));

    shared.clear();
    const auto plain = bl::take_desktop_options({}, shared, error);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->window_width, 540);
    EXPECT_EQ(plain->window_height, 960);
    EXPECT_TRUE(plain->screenshot_path.empty());
}

TEST(DesktopOptions, BadValuesAreRefusedWithOneLine) {
    const struct {
        std::vector<const char*> args;
        const char* why;
    } cases[] = {
        {{"--window", "540"}, "--window: expected a size such as 540x960, got \"540\""},
        {{"--window", "0x960"}, "--window: expected a size"},
        {{"--window", "540x-1"}, "--window: expected a size"},
        {{"--window", "540x960x2"}, "--window: expected a size"},
        {{"--window", "99999x960"}, "--window: expected a size"},
        {{"--window"}, "--window needs a value (WxH)"},
        {{"--window", "540x960", "--window", "540x960"}, "--window is given twice"},
        {{"--at", "-1", "--screenshot", "a.png"}, "--at: expected seconds, 0 or more, got \"-1\""},
        {{"--at", "nan", "--screenshot", "a.png"}, "--at: expected seconds"},
        {{"--screenshot", "a.png"}, "give --screenshot FILE and --at S together"},
        {{"--at", "1"}, "give --screenshot FILE and --at S together"},
        {{"--screenshot", ""}, "--screenshot: expected a path"},
    };
    for (const auto& c : cases) {
        std::vector<const char*> shared;
        std::string error;
        EXPECT_FALSE(bl::take_desktop_options(c.args, shared, error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}

// The window's usage in --help lists every bracketed option of the headless usage that a
// window run takes too, so a new shared option is not left out of one of them.
TEST(DesktopOptions, HelpNamesEverySharedOptionTheWindowTakes) {
    const std::string usage(bl::usage_text());
    const std::string help = bl::desktop_help_text();
    const std::string window_usage = help.substr(0, help.find("\n  --"));
    int checked = 0;
    for (std::size_t at = usage.find("[--"); at != std::string::npos; at = usage.find("[--", at + 1)) {
        const std::string option = usage.substr(at + 1, usage.find_first_of(" ]", at) - at - 1);
        if (option == "--events" || option == "--dump-store") continue; // headless only
        EXPECT_NE(window_usage.find("[" + option), std::string::npos) << option;
        ++checked;
    }
    EXPECT_GE(checked, 8);
}

TEST(DesktopProgram, WithoutADisplayItSaysSoInOneLineAndExits1) {
    scratch_dir scratch;
    const run_result r = run_game(scratch, "", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ");
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = lines_of(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_NE(lines[0].find("no display"), std::string::npos);
    EXPECT_NE(lines[0].find("--headless"), std::string::npos);
    EXPECT_NE(lines[0].find("scripts/web"), std::string::npos);
    EXPECT_FALSE(fs::exists(scratch.file("data"))) << "nothing is saved without a window";
}

TEST(DesktopProgram, ClosingTheWindowQuitsCleanly) {
    // SDL turns SIGTERM into the same quit request as the window's close button.
    scratch_dir scratch;
    const std::string db = scratch.file("data/brightlane.db");
    const std::string command =
        display_environment() + shell_quoted(std::string(BRIGHTLANE_BINARY_DIR) + "/brightlane") + " --scenes " +
        shell_quoted(fixture_dir) + " --data-dir " + shell_quoted(scratch.file("data")) + " 2>" +
        shell_quoted(scratch.file("err.txt")) + " & game=$!; for i in $(seq 200); do [ -f " + shell_quoted(db) +
        " ] && break; sleep 0.05; done; sleep 0.5; kill -TERM $game; wait $game";
    const int raw = std::system(("bash " + shell_quoted(scratch.write("run.sh", command + "\n"))).c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << raw << "\n" << read_text(scratch.file("err.txt"));
    // The store was closed: its write-ahead log is folded back into the database.
    EXPECT_TRUE(fs::exists(db));
    EXPECT_FALSE(fs::exists(db + "-wal"));
}

// Each with the usage line of the run it was meant to be: the window's for a window run's fault.
TEST(DesktopProgram, BadCommandLinesExit2) {
    scratch_dir scratch;
    const std::string window_usage(bl::desktop_usage_text()), headless_usage(bl::usage_text());
    const struct {
        const char* args;
        const std::string& usage;
    } cases[] = {
        {"--window big", window_usage},
        {"--screenshot x.png", window_usage},
        {"--events", window_usage},
        {"--record r.txt --screenshot x.png --at 1", window_usage},
        {"--headless --seconds 1 --at 1 --screenshot x.png", headless_usage},
        {"--bogus", headless_usage},
    };
    for (const auto& c : cases) {
        const run_result r = run_game(scratch, c.args, display_environment());
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find("\n" + c.usage + "\n"), std::string::npos) << c.args << "\n" << r.err;
    }
}

// ---------------------------------------------------------------- the desktop module

// The dynamic loader names every library it maps (LD_DEBUG=libs): a headless run maps the
// store's and none of the window's or the sound's, nor the module that brings them.
TEST(DesktopModule, AHeadlessRunLoadsNoneOfTheWindowsLibraries) {
    scratch_dir scratch;
    const run_result r = run_game(scratch, "--headless --frames 1 --scenes " + shell_quoted(fixture_dir), "LD_DEBUG=libs ");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("libsqlite3"), std::string::npos) << r.err;
    for (const char* library : {"libSDL2", "libopenal", "libX11", "libasound", bl::desktop_module_file})
        EXPECT_EQ(r.err.find(library), std::string::npos) << library << "\n" << r.err;
}

// The module is looked for beside the program's own file, so a copy of the program alone has
// none: the window run says so in one line, names the file and saves nothing.
TEST(DesktopModule, WithoutTheModuleAWindowRunSaysSoInOneLineAndExits1) {
    scratch_dir scratch;
    const std::string program = scratch.file("alone/brightlane");
    fs::create_directories(fs::path(program).parent_path());
    fs::copy_file(std::string(BRIGHTLANE_BINARY_DIR) + "/brightlane", program);
    const std::string err = scratch.file("err.txt");
    const int raw = std::system((display_environment() + shell_quoted(program) + " --scenes " + shell_quoted(fixture_dir) +
                                 " --data-dir " + shell_quoted(scratch.file("data")) + " 2>" + shell_quoted(err))
                                    .c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::vector<std::string> lines = lines_of(read_text(err));
    ASSERT_EQ(lines.size(), 1u) << read_text(err);
    EXPECT_NE(lines[0].find(scratch.file("alone/") + bl::desktop_module_file), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("--headless"), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(scratch.file("data")));
}

// ---------------------------------------------------------------- pointer and rumble

class pointer_log : public bl::component, public bl::ui_pointer_handler {
public:
    std::vector<std::string> seen;
    void on_pointer_press(bl::vec2 p) override { seen.push_back("press " + text(p)); }
    void on_pointer_drag(bl::vec2 d) override { seen.push_back("drag " + text(d)); }
    void on_pointer_release(bl::vec2 p) override { seen.push_back("release " + text(p)); }

private:
    static std::string text(bl::vec2 v) {
        std::ostringstream s;
        s << v.x << " " << v.y;
        return s.str();
    }
};

// ---------------------------------------------------------------- frame pacing

// Frames at 60 a second: what the pacer says to wait after a frame shown some milliseconds
// after the previous one began.
TEST(FramePacer, WaitsOutTheRestOfEachFrameAndNeverMakesUpForALateOne) {
    using namespace std::chrono;
    using clock = bl::frame_pacer::clock;
    const struct {
        const char* what;
        std::vector<double> shown_after_ms; // each frame's end, counted from the previous frame's start
        std::vector<double> waits_ms;
    } cases[] = {
        // No vsync: each frame takes 4 ms, the pacer fills up to the 16.7 ms period.
        {"frames drawn at once", {4, 4, 4}, {12.67, 12.67, 12.67}},
        // Vsync honoured: the swap returns a period after the last, and nothing is added.
        {"vsync at 60 Hz", {16.67, 16.7, 16.6}, {0, 0, 0}},
        // A slow frame is not followed by a rush of short ones.
        {"a 40 ms frame", {4, 40, 4}, {12.67, 0, 12.67}},
        // A display a little faster than 60 Hz never makes the pacer skip a refresh.
        {"vsync at 60.5 Hz", {16.53, 16.53, 16.53, 16.53}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        clock::time_point start{};
        bl::frame_pacer pacer(60, start);
        for (size_t i = 0; i < c.shown_after_ms.size(); ++i) {
            const clock::time_point shown = start + duration_cast<clock::duration>(duration<double, std::milli>(c.shown_after_ms[i]));
            const clock::duration wait = pacer.wait_after(shown);
            const double wait_ms = duration<double, std::milli>(wait).count();
            EXPECT_NEAR(wait_ms, c.waits_ms[i], 0.01) << c.what << ", frame " << i;
            start = shown + wait;
        }
    }
}

// A world whose whole screen is one element that logs the pointer.
class pointer_world {
public:
    pointer_world() : ui_(w_.add_system<bl::ui_system>(w_)) {
        auto main = std::make_unique<bl::scene>("main");
        auto canvas = std::make_unique<bl::game_object>("Canvas");
        canvas->add_component<bl::ui_canvas>();
        auto touch = std::make_unique<bl::game_object>("Touch");
        touch->add_component<bl::ui_image>();
        log_ = touch->add_component<pointer_log>();
        canvas->add_child(std::move(touch));
        main->add_root(std::move(canvas));
        w_.load_main_scene(std::move(main));
    }
    std::vector<std::string> feed(const std::vector<SDL_Event>& events, bl::vec2 window) {
        bl::pointer_input input(ui_);
        for (const SDL_Event& e : events) input.handle(e, window);
        w_.frame(1.0f / 60);
        return log_->seen;
    }

private:
    bl::world w_;
    bl::ui_system& ui_;
    pointer_log* log_ = nullptr;
};

SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

SDL_Event finger(Uint32 type, float x, float y, SDL_FingerID id = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    return e;
}

TEST(DesktopPointer, MouseBecomesThePointerInReferencePixels) {
    pointer_world p;
    const auto seen = p.feed({mouse(SDL_MOUSEMOTION, 10, 10), mouse(SDL_MOUSEBUTTONDOWN, 270, 480),
                              mouse(SDL_MOUSEMOTION, 280, 480), mouse(SDL_MOUSEBUTTONUP, 280, 490)},
                             {540, 960});
    EXPECT_EQ(seen, (std::vector<std::string>{"press 540 960", "drag 20 0", "release 560 980"}))
        << "a move with no button held is no drag";
}

TEST(DesktopPointer, TouchesBecomeThePointerAndAreNotReportedTwice) {
    pointer_world p;
    const auto seen = p.feed({finger(SDL_FINGERDOWN, 0.5f, 0.5f), mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_TOUCH_MOUSEID),
                              finger(SDL_FINGERDOWN, 0.1f, 0.1f, 2), finger(SDL_FINGERMOTION, 0.1f, 0.9f, 2),
                              finger(SDL_FINGERMOTION, 0.6f, 0.5f), mouse(SDL_MOUSEBUTTONDOWN, 5, 5),
                              finger(SDL_FINGERUP, 0.6f, 0.5f), mouse(SDL_MOUSEBUTTONUP, 270, 480, SDL_TOUCH_MOUSEID)},
                             {540, 960});
    EXPECT_EQ(seen, (std::vector<std::string>{"press 540 960", "drag 108 0", "release 648 960"}))
        << "a second finger, the mouse while a finger holds, and SDL's mouse copies of touches are ignored";
}

TEST(DesktopPointer, LetterboxedWindowsMapOntoThePhoneScreen) {
    pointer_world p;
    // A window twice as wide as a phone shows the screen at half size with bars left and right.
    const auto seen = p.feed({mouse(SDL_MOUSEBUTTONDOWN, 270, 0), mouse(SDL_MOUSEBUTTONUP, 810, 960)}, {1080, 960});
    EXPECT_EQ(seen, (std::vector<std::string>{"press 0 0", "release 1080 1920"}));
}

struct rumble_record {
    std::vector<std::pair<Uint16, Uint16>> calls;
};

int SDLCALL record_rumble(void* userdata, Uint16 low, Uint16 high) {
    static_cast<rumble_record*>(userdata)->calls.emplace_back(low, high);
    return 0;
}

TEST(DesktopHaptics, PatternsRumbleTheAttachedControllers) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    rumble_record record;
    {
        bl::rumble_haptics haptics;
        haptics.play({}); // no controller yet: nothing, no failure
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        desc.userdata = &record;
        desc.Rumble = record_rumble;
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index, 0) << SDL_GetError();
        SDL_Event e;
        while (SDL_PollEvent(&e)) haptics.handle(e);
        ASSERT_EQ(haptics.controller_count(), 1);

        haptics.play({.pattern = bl::haptic_pattern::failure});
        bl::haptic_request not_allowed;
        not_allowed.allow_controller_rumble = false;
        haptics.play(not_allowed);
        bl::haptic_request other_pad;
        other_pad.controller_id = 12345;
        haptics.play(other_pad);
        ASSERT_EQ(record.calls.size(), 1u);
        EXPECT_EQ(record.calls[0], (std::pair<Uint16, Uint16>{0xFFFF, 0x7FFF}));

        SDL_JoystickDetachVirtual(index);
        while (SDL_PollEvent(&e)) haptics.handle(e);
        EXPECT_EQ(haptics.controller_count(), 0);
    }
    SDL_Quit();
}

TEST(DesktopHaptics, StrongerPatternsRumbleLongerAndHarder) {
    const bl::rumble light = bl::rumble_for(bl::haptic_pattern::light_impact);
    const bl::rumble medium = bl::rumble_for(bl::haptic_pattern::medium_impact);
    const bl::rumble failure = bl::rumble_for(bl::haptic_pattern::failure);
    EXPECT_LT(light.milliseconds, medium.milliseconds);
    EXPECT_LT(medium.milliseconds, failure.milliseconds);
    EXPECT_LT(light.low, medium.low);
}

// ---------------------------------------------------------------- pictures of the fixture

const rgb road{0.3f, 0.3f, 0.34f}, top_pink{0.95f, 0.15f, 0.55f}, title_yellow{1, 0.85f, 0.2f},
    meter_red{0.9f, 0.1f, 0.1f};

TEST(DesktopPicture, FixtureShowsTheRoadTheFigureAndTheUi) {
    scratch_dir scratch;
    const picture p = screenshot(scratch, "--scenes " + shell_quoted(fixture_dir), 0.5);
    ASSERT_EQ(p.width, 540);
    ASSERT_EQ(p.height, 960);
    EXPECT_GT(p.share(0.3f, 0.8f, 0.7f, 0.95f, shade_of(road)), 0.6) << "the road fills the lower middle";
    EXPECT_GT(p.share(0.4f, 0.45f, 0.6f, 0.6f, shade_of(top_pink)), 0.1) << "her top near the centre";
    EXPECT_GT(p.share(0.25f, 0.02f, 0.75f, 0.09f, shade_of(title_yellow)), 0.05) << "the title's letters";
    EXPECT_GT(p.share(0.12f, 0.13f, 0.45f, 0.15f, shade_of(meter_red)), 0.9) << "the meter's filled half";
    EXPECT_EQ(p.share(0.55f, 0.13f, 0.88f, 0.15f, shade_of(meter_red)), 0) << "and its empty half";
}

// The share of the pixels in a region that blend `over` into `ink` part way (a quarter to three
// quarters of the way): the soft edge an anti-aliased letter has and a bitmap font lacks.
double blended_share(const picture& p, float fx0, float fy0, float fx1, float fy1, rgb over, rgb ink) {
    return p.share(fx0, fy0, fx1, fy1, [&](rgb c) {
        const rgb d{ink.r - over.r, ink.g - over.g, ink.b - over.b};
        const float t = ((c.r - over.r) * d.r + (c.g - over.g) * d.g + (c.b - over.b) * d.b) /
                        (d.r * d.r + d.g * d.g + d.b * d.b);
        const float off = std::max({std::abs(c.r - over.r - t * d.r), std::abs(c.g - over.g - t * d.g),
                                    std::abs(c.b - over.b - t * d.b)});
        return t > 0.25f && t < 0.75f && off < 0.04f;
    });
}

TEST(DesktopPicture, TextIsDrawnWithTheFontsAntiAliasing) {
    scratch_dir scratch;
    const picture p = screenshot(scratch, "--scenes " + shell_quoted(fixture_dir), 0.5);
    // The title's yellow letters over the banner: solid ink inside, and round every letter a
    // rim of pixels part way between the banner and the ink.
    const float x0 = 0.2f, y0 = 0.02f, x1 = 0.8f, y1 = 0.09f;
    const rgb banner = p.at(static_cast<int>(0.05f * static_cast<float>(p.width)), static_cast<int>(0.05f * static_cast<float>(p.height)));
    const double ink = p.share(x0, y0, x1, y1, shade_of(title_yellow));
    const double rim = blended_share(p, x0, y0, x1, y1, banner, title_yellow);
    EXPECT_GT(ink, 0.05);
    EXPECT_GT(rim, 0.1 * ink) << "letters with soft edges";
}

float luminance(rgb c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

// The mean luminance of a region (fractions of the picture).
float mean_luminance(const picture& p, float fx0, float fy0, float fx1, float fy1) {
    double sum = 0;
    int count = 0;
    for (int y = static_cast<int>(fy0 * static_cast<float>(p.height)); y < static_cast<int>(fy1 * static_cast<float>(p.height)); ++y)
        for (int x = static_cast<int>(fx0 * static_cast<float>(p.width)); x < static_cast<int>(fx1 * static_cast<float>(p.width)); ++x) {
            sum += luminance(p.at(x, y));
            ++count;
        }
    return count ? static_cast<float>(sum / count) : 0;
}

TEST(DesktopPicture, SheCastsASoftShadowOnTheRoad) {
    scratch_dir scratch;
    const picture p = screenshot(scratch, "--scenes " + shell_quoted(fixture_dir), 0.5);
    // Beside her feet, within her shadow, and the bare road further out on the same rows.
    const float under = mean_luminance(p, 0.425f, 0.63f, 0.445f, 0.645f);
    const float beside = mean_luminance(p, 0.27f, 0.63f, 0.31f, 0.645f);
    const float edge = mean_luminance(p, 0.405f, 0.63f, 0.415f, 0.645f);
    EXPECT_LT(under, 0.9f * beside) << "darker under her";
    EXPECT_GT(edge, under) << "and fading out towards its rim";
}

// The largest change of colour between two pixels one above the other, in a column from `fy0`
// down to `fy1`.
float largest_step_down(const picture& p, float fx, float fy0, float fy1) {
    const int x = static_cast<int>(fx * static_cast<float>(p.width));
    float largest = 0;
    for (int y = static_cast<int>(fy0 * static_cast<float>(p.height)); y < static_cast<int>(fy1 * static_cast<float>(p.height)); ++y) {
        const rgb a = p.at(x, y), b = p.at(x, y + 1);
        largest = std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    return largest;
}

TEST(DesktopPicture, TheWorldHasNoEdgeAtTheHorizon) {
    // The fixture seen almost level, so the horizon crosses the middle of the picture.
    scratch_dir scratch;
    auto scene = nlohmann::ordered_json::parse(read_text(fixture_dir + "/main.json"), nullptr, false);
    ASSERT_FALSE(scene.is_discarded());
    auto& camera = scene["objects"][0]["children"][0];
    camera["rotation"] = nlohmann::ordered_json::array({6, 0, 0});
    const std::string level_view = scratch.file("level");
    fs::create_directories(level_view);
    std::ofstream(level_view + "/main.json") << scene.dump();
    const picture p = screenshot(scratch, "--scenes " + shell_quoted(level_view), 0.5, "level.png");
    // Sky, haze, ground: each column beside the road, below the meter and above the coin,
    // changes a little from row to row.
    for (float x : {0.04f, 0.1f, 0.9f, 0.96f}) EXPECT_LT(largest_step_down(p, x, 0.17f, 0.85f), 0.05f) << x;

    // Without the endless ground the authored one ends short of the haze, and shows its edge.
    camera["components"][0]["ground"] = nlohmann::ordered_json::array({0, 0, 0, 0});
    std::ofstream(level_view + "/main.json") << scene.dump();
    const picture edged = screenshot(scratch, "--scenes " + shell_quoted(level_view), 0.5, "edged.png");
    EXPECT_GT(largest_step_down(edged, 0.04f, 0.17f, 0.85f), 0.15f);
}

TEST(DesktopPicture, TheSameGameTimeGivesTheSamePicture) {
    scratch_dir scratch;
    const std::string args = "--scenes " + shell_quoted(fixture_dir);
    const picture a = screenshot(scratch, args, 0.4, "a.png");
    const picture b = screenshot(scratch, args, 0.4, "b.png");
    const picture c = screenshot(scratch, args, 0.7, "c.png");
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c) << "she walks on";
}

TEST(DesktopPicture, TheWindowSizeIsThePictureSize) {
    scratch_dir scratch;
    const picture p = screenshot(scratch, "--window 300x200 --scenes " + shell_quoted(fixture_dir), 0.2);
    EXPECT_EQ(p.width, 300);
    EXPECT_EQ(p.height, 200);
    // Wider than a phone: bars of the 3-D view on both sides of the UI's screen, the road
    // still in the lower middle.
    EXPECT_GT(p.share(0.4f, 0.8f, 0.6f, 0.95f, shade_of(road)), 0.6);
}

} // namespace

// ---------------------------------------------------------------- pictures of the shipped game

const std::string scene_dir = std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes";

nlohmann::ordered_json read_json(const std::string& path) {
    return nlohmann::ordered_json::parse(read_text(path), nullptr, false);
}

// The object at "/A/B/C" of a scene file.
const nlohmann::ordered_json* object_at(const nlohmann::ordered_json& scene, const std::string& path) {
    const nlohmann::ordered_json* list = &scene["objects"];
    const nlohmann::ordered_json* found = nullptr;
    std::istringstream steps(path.substr(1));
    for (std::string step; std::getline(steps, step, '/');) {
        found = nullptr;
        for (const auto& o : *list)
            if (o.value("name", "") == step) found = &o;
        if (!found) return nullptr;
        if (found->contains("children")) list = &(*found)["children"];
    }
    return found;
}

// The authored colour of the first component of `type` on the object, or below it with `deep`.
std::optional<rgb> colour_of(const nlohmann::ordered_json& object, const std::string& type, bool deep) {
    for (const auto& c : object.value("components", nlohmann::ordered_json::array()))
        if (c.value("type", "") == type && c.contains("color"))
            return rgb{c["color"][0].get<float>(), c["color"][1].get<float>(), c["color"][2].get<float>()};
    if (deep)
        for (const auto& child : object.value("children", nlohmann::ordered_json::array()))
            if (auto found = colour_of(child, type, true)) return found;
    return std::nullopt;
}

std::optional<rgb> road_colour(const nlohmann::ordered_json& object) {
    for (const auto& c : object.value("components", nlohmann::ordered_json::array()))
        if (c.value("type", "") == "look" && c.value("shape", "") == "road") return colour_of(object, "look", false);
    for (const auto& child : object.value("children", nlohmann::ordered_json::array()))
        if (auto found = road_colour(child)) return found;
    return std::nullopt;
}

double mean_difference(const picture& a, const picture& b) {
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
    return sum / static_cast<double>(std::max<size_t>(a.pixels.size(), 1)) / 255;
}

// The mean colour of a square of `size` pixels at a corner of the picture (0 top-left,
// 1 top-right, 2 bottom-left, 3 bottom-right).
rgb corner_colour(const picture& p, int corner, int size = 12) {
    const int x0 = corner % 2 ? p.width - size : 0, y0 = corner / 2 ? p.height - size : 0;
    rgb sum;
    for (int y = y0; y < y0 + size; ++y)
        for (int x = x0; x < x0 + size; ++x) {
            const rgb c = p.at(x, y);
            sum.r += c.r;
            sum.g += c.g;
            sum.b += c.b;
        }
    const auto n = static_cast<float>(size * size);
    return {sum.r / n, sum.g / n, sum.b / n};
}

// On a phone taller than the 9:16 screen (390 x 844), dims, panels and covers reach every
// corner of the window: no bright band of the game above or below them.
TEST(DesktopPicture, FullScreenLayersReachTheCornersOfATallPhone) {
    scratch_dir scratch;
    const std::string phone = "--window 390x844 ";
    const std::string shop_script =
        scratch.write("shop.txt", "0.5 click /Canvas/Home_Screen/Shop_Button_Slot\n");
    const picture home = screenshot(scratch, phone, 1.0, "home.png");
    const picture shop = screenshot(scratch, phone + "--script " + shell_quoted(shop_script), 1.0, "shop.png");
    // The settings window pauses the level, so the level under it is the one of 2.5 s.
    const std::string settings_script =
        scratch.write("settings.txt", "2.5 click /Canvas/Game_Screen/Settings_Button\n");
    const picture play = screenshot(scratch, phone, 2.5, "play.png");
    const picture settings = screenshot(scratch, phone + "--script " + shell_quoted(settings_script), 3.0, "settings.png");
    for (const picture* p : {&home, &shop, &play, &settings}) {
        ASSERT_EQ(p->width, 390);
        ASSERT_EQ(p->height, 844);
    }
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE(corner);
        const rgb under = corner_colour(home, corner), panel = corner_colour(shop, corner);
        // Home shows her on the street: the sky over it at the top, the street below.
        if (corner < 2) {
            EXPECT_GT(under.b, 0.8f) << "the sky over home's street";
        }
        EXPECT_LT(panel.b, 0.25f) << "the shop's dark panel";
        // The settings' dim is black at 0.55: 0.45 of what lies beneath is left.
        const rgb bright = corner_colour(play, corner), dimmed = corner_colour(settings, corner);
        EXPECT_NEAR(dimmed.r, 0.45f * bright.r, 0.03f);
        EXPECT_NEAR(dimmed.g, 0.45f * bright.g, 0.03f);
        EXPECT_NEAR(dimmed.b, 0.45f * bright.b, 0.03f);
    }
}

TEST(DesktopPicture, ShippedGameHomePlayAndComplete) {
    // What the pictures should show, read from the scene files the game draws.
    const auto main = read_json(scene_dir + "/main.json");
    const auto level = read_json(scene_dir + "/Level_01.json");
    ASSERT_FALSE(main.is_discarded());
    ASSERT_FALSE(level.is_discarded());
    const auto* home_screen = object_at(main, "/Canvas/Home_Screen");
    const auto* complete_screen = object_at(main, "/Canvas/Level_Completed_Screen");
    ASSERT_TRUE(home_screen && complete_screen);
    const auto title = colour_of(*home_screen, "ui_text", true);
    const auto complete_title = colour_of(*complete_screen, "ui_text", true);
    std::optional<rgb> road;
    for (const auto& root : level["objects"])
        if (!road) road = road_colour(root);
    std::string top_path;
    for (const auto& c : object_at(level, "/Level_Control/Player")->value("components", nlohmann::ordered_json::array()))
        if (c.value("type", "") == "PlayerInteractions") top_path = c.value("top", "");
    ASSERT_TRUE(title && complete_title && road) << "the home title, the complete title and the road have colours";
    const auto* top_object = object_at(level, top_path);
    ASSERT_NE(top_object, nullptr) << top_path;
    const auto top = colour_of(*top_object, "look", false);
    ASSERT_TRUE(top);

    scratch_dir scratch;
    const std::string command = display_environment() + shell_quoted(std::string(BRIGHTLANE_SOURCE_DIR) + "/scripts/screenshots") +
                                " --stills " + shell_quoted(scratch.file("shots")) + " " +
                                shell_quoted(std::string(BRIGHTLANE_BINARY_DIR) + "/brightlane") + " 2>" +
                                shell_quoted(scratch.file("err.txt"));
    ASSERT_EQ(std::system(command.c_str()), 0) << read_text(scratch.file("err.txt"));
    const picture home = picture::load(scratch.file("shots/home.png"));
    const picture play = picture::load(scratch.file("shots/play.png"));
    const picture complete = picture::load(scratch.file("shots/complete.png"));
    for (const picture* p : {&home, &play, &complete}) {
        ASSERT_EQ(p->width, 540);
        ASSERT_EQ(p->height, 960);
    }

    EXPECT_GT(home.share(0.05f, 0.1f, 0.95f, 0.3f, shade_of(*title)), 0.02) << "the home title's letters";
    // She stands on the street behind the home screen, in the outfit she starts in.
    EXPECT_GT(home.share(0.4f, 0.42f, 0.6f, 0.5f, shade_of(*top)), 0.3) << "her top, in the middle of home";
    EXPECT_GT(play.share(0.3f, 0.8f, 0.7f, 0.95f, shade_of(*road)), 0.6) << "the road fills the lower middle";
    // Left of the road's centre line, which may share her top's colour.
    EXPECT_GT(play.share(0.43f, 0.45f, 0.49f, 0.6f, shade_of(*top)), 0.05) << "her top near the centre";
    const double title_while_complete = complete.share(0.05f, 0.25f, 0.95f, 0.36f, shade_of(*complete_title));
    EXPECT_GT(title_while_complete, 0.02) << "the complete title";
    EXPECT_GT(title_while_complete, 3 * play.share(0.05f, 0.25f, 0.95f, 0.36f, shade_of(*complete_title)))
        << "far more of its colour than while playing";
    EXPECT_GT(mean_difference(play, complete), 0.05) << "the complete screen is not the play screen";
}

// ---------------------------------------------------------------- recording

TEST(DesktopRecording, ABotRunInTheWindowReplaysHeadlessToTheSameEventsAndStore) {
    scratch_dir scratch;
    // The short fixture level Dollar_Level alone.
    const std::string scenes =
        shell_quoted(scenes_playing(scratch, std::string(BRIGHTLANE_FIXTURES) + "/flow/Dollar_Level.json"));
    const std::string recording = scratch.file("run.txt");
    // The bot wins the level and presses on to the save (at 7.9 s); the window runs in real time.
    const run_result window = run_brightlane(scratch,
                                             "--bot --seed 5 --dt 0.02 --seconds 8.5 --scenes " + scenes +
                                                 " --record " + shell_quoted(recording) + " --data-dir " +
                                                 shell_quoted(scratch.file("window")),
                                             display_environment());
    ASSERT_EQ(window.status, 0) << window.err;
    const std::vector<std::string> lines = lines_of(read_text(recording));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[1], "# replay: brightlane --headless --seed 5 --dt 0.019999999552965164 --script FILE");
    EXPECT_TRUE(lines.back().ends_with(" quit")) << lines.back();

    const run_result replay = run_brightlane(scratch, "--headless --seed 5 --dt 0.02 --scenes " + scenes +
                                                          " --script " + shell_quoted(recording) + " --data-dir " +
                                                          shell_quoted(scratch.file("headless")));
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string window_log = read_text(scratch.file("window/analytics.jsonl"));
    EXPECT_NE(window_log.find("\"status\":\"Complete\""), std::string::npos) << window_log;
    EXPECT_EQ(read_text(scratch.file("headless/analytics.jsonl")), window_log);

    const auto store_of = [&](const std::string& data) {
        return run_brightlane(scratch, "--headless --frames 0 --dump-store --scenes " + scenes + " --data-dir " +
                                           shell_quoted(scratch.file(data)))
            .out;
    };
    const std::string window_store = store_of("window");
    EXPECT_NE(window_store.find("\"Current_Level_Index\":1"), std::string::npos) << window_store;
    EXPECT_EQ(store_of("headless"), window_store);
}

TEST(DesktopRecording, ARecordingThatCannotBeWrittenStopsBeforeTheRun) {
    scratch_dir scratch;
    const run_result r = run_game(scratch, "--seconds 1 --record " + shell_quoted(scratch.path()), display_environment());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(": cannot write the recording ("), std::string::npos) << r.err;
}
