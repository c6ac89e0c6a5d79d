// brightlane: the game. `--headless` plays it with no window and no sound (scripted and bot
// play, tests, soak runs); the windowed host is the default once it is built.
#include <cstdio>
#include <span>
#include <string>

#include "platform/hosts/headless/command_line.h"
#include "platform/hosts/headless/headless_host.h"

int main(int argc, char** argv) {
    std::string error;
    const auto options = bl::parse_command_line(std::span<const char* const>(argv + 1, argv + argc), error);
    if (!options) return bl::report_usage_error(error);
    if (options->help) {
        std::fputs(bl::help_text().c_str(), stdout);
        return 0;
    }
    if (!options->headless) return bl::report_usage_error("this build has no window yet; run it with --headless");
    return bl::run_headless(*options);
}
