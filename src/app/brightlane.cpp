// brightlane: the game. It plays in a window by default, through the desktop module beside
// it; `--headless` plays it with no window and no sound (scripted and bot play, tests, soak
// runs) and loads none of the window's libraries.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "platform/hosts/desktop/desktop_options.h"
#include "platform/hosts/headless/headless_host.h"
#include "platform/hosts/native/desktop_module.h"
#include "platform/run/command_line.h"

int main(int argc, char** argv) {
    std::string error;
    const std::span<const char* const> args(argv + 1, argv + argc);
    std::vector<const char*> shared;
    const auto desktop = bl::take_desktop_options(args, shared, error);
    if (!desktop) return bl::report_usage_error(error, bl::desktop_usage_text());
    const auto options = bl::parse_command_line(shared, error);
    if (!options) return bl::report_usage_error(error);
    if (options->help) {
        std::fputs(bl::help_text().c_str(), stdout);
        std::fputs(bl::desktop_help_text().c_str(), stdout);
        return 0;
    }
    if (!options->headless) return bl::run_desktop_module(brightlane_game(), *options, *desktop);
    if (shared.size() != args.size()) return bl::report_usage_error("--window, --screenshot and --at need the window: drop --headless");
    return bl::run_headless(brightlane_game(), *options);
}
