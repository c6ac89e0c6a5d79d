// The brightlane program. `--headless` runs the game without window or sound; the windowed
// host comes with the desktop renderer.
#include <cstdio>
#include <string>
#include <vector>

#include "frame/game_types.h"
#include "platform/hosts/headless/command_line.h"
#include "platform/hosts/headless/headless_host.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    bl::run_options options;
    std::string error;
    if (!bl::parse_command_line(args, options, error)) {
        std::fprintf(stderr, "brightlane: %s\n%s", error.c_str(), bl::usage_text().c_str());
        return 2;
    }
    if (!options.headless) {
        std::fprintf(stderr, "brightlane: this build has no window yet; run with --headless\n");
        return 2;
    }
    return bl::run_headless(options, register_game_types);
}
