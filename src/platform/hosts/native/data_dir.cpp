/*
 * Picks the save folder from the environment at each call, without creating it or checking that it
 * exists.
 */
#include "platform/hosts/native/data_dir.h"

#include <cstdlib>
#include <filesystem>

namespace bl {

std::string default_data_dir() {
    namespace fs = std::filesystem;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && fs::path(xdg).is_absolute()) return (fs::path(xdg) / "brightlane").string();
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset.
    if (home && *home) return (fs::path(home) / ".local/share/brightlane").string();
    return "brightlane";
}

} // namespace bl
