#pragma once
// The options only the windowed game has, taken out of the command line before the shared
// options are read (platform/run/command_line.h):
//
//   brightlane [--window WxH] [--screenshot FILE --at S] [shared options without --headless]
//
// --window sets the window's starting size (it stays resizable). --screenshot runs the game
// on the fixed frame step (--dt) with real time following it, as the headless host does, and
// writes the frame whose real time (the sum of the frame steps) first reaches --at as a PNG,
// then exits.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

struct desktop_options {
    int window_width = 540;
    int window_height = 960;
    std::string screenshot_path;  // empty: play normally
    std::optional<double> screenshot_time;
};

// Splits `args` into the desktop options and the rest, which `shared` receives in order. On a
// fault: nullopt and one line saying what is wrong.
std::optional<desktop_options> take_desktop_options(std::span<const char* const> args,
                                                    std::vector<const char*>& shared, std::string& error);

// The usage of the windowed game (two lines), printed with a fault in a window run's options.
std::string_view desktop_usage_text();
// That usage and one line per desktop option, for --help.
std::string desktop_help_text();

} // namespace bl
