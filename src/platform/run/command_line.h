#pragma once
// The command line of the brightlane program, shared by its hosts:
//
//   brightlane --headless [--dt S] [--seconds S | --frames N] [--data-dir DIR] [--scenes DIR]
//              [--seed N] [--script FILE] [--record FILE] [--bot] [--events] [--dump-store]
//
// Parsing only reads and checks the words; which host runs, and what it makes of the
// options, is the program's business. Every option may be given once.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace bl {

struct command_line_options {
    bool headless = false;
    float frame_step = 1.0f / 60.0f;     // --dt: seconds of one frame, above 0
    std::optional<double> seconds;       // --seconds: real time to run for, 0 or more
    std::optional<std::int64_t> frames;  // --frames: frames to run, 0 or more
    std::string data_dir;                // --data-dir; empty: the user's data folder
    std::string scene_dir;               // --scenes; empty: the shipped data/scenes
    std::uint64_t seed = 1;              // --seed
    std::string script_path;             // --script; empty: no script
    std::string record_path;             // --record: where the run's input is written as a script
    bool print_events = false;           // --events
    bool bot = false;                    // --bot: the bot plays
    bool dump_store = false;             // --dump-store
    bool help = false;                   // --help, -h
};

// Reads the words after the program name. On a fault: nullopt and one line saying what is
// wrong ("unknown option --fast", "--dt: expected a number above 0, got \"0\"").
std::optional<command_line_options> parse_command_line(std::span<const char* const> args, std::string& error);

// The one usage line.
std::string_view usage_text();
// The usage line and one line per option, for --help.
std::string help_text();

// Exit status of a bad command line (and of a bad input script).
inline constexpr int usage_exit_code = 2;
// Exit status of a run that failed: the store, a scene file, a click of the script, the window.
inline constexpr int failure_exit_code = 1;

// Writes `line` and a newline to `out` and flushes it, so the line is whole even if the
// program stops right after.
void print_line(std::FILE* out, std::string_view line);

// Prints "brightlane: WHY" and a usage line to stderr, the headless one unless the fault is
// in a window run's options; returns usage_exit_code.
int report_usage_error(std::string_view why, std::string_view usage = usage_text());

} // namespace bl
