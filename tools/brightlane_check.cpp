// brightlane-check: validates scene files against the game's full registry of types.
//
//   brightlane-check [PATH...]
//
// A directory stands for every *.json under it, recursively. With no path it checks the
// shipped data/scenes/: the one under the working directory when run from the repository root,
// else the one in the source tree it was built from. Each refused file gets its one
// error line on stderr. Exit status: 0 all good, 1 a file was refused, 2 bad options.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_types.h"
#include "platform/run/game_session.h"
#include "platform/scene_data/scene_loader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view usage = "usage: brightlane-check [PATH...]  (files or directories of scene files)";

// Every *.json under `dir`, in a stable order so the report reads the same each run.
void collect_json_files(const std::string& dir, std::vector<std::string>& out) {
    std::vector<std::string> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json" && it->is_regular_file(ec)) found.push_back(it->path().string());
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            std::cout << usage << '\n';
            return 0;
        }
        if (arg.starts_with('-')) {
            std::cerr << "brightlane-check: unknown option " << arg << '\n' << usage << '\n';
            return 2;
        }
        paths.emplace_back(arg);
    }
    if (paths.empty()) paths.push_back(bl::shipped_scene_dir());

    std::vector<std::string> files;
    for (const std::string& p : paths) {
        std::error_code ec;
        if (fs::is_directory(p, ec))
            collect_json_files(p, files);
        else
            files.push_back(p); // a missing file is reported by the loader like any bad one
    }

    bl::type_registry registry;
    register_game_types(registry);
    int refused = 0;
    for (const std::string& file : files) {
        std::string error;
        if (!bl::load_scene_file(registry, file, error)) {
            std::cerr << error << '\n';
            ++refused;
        }
    }
    std::cout << "brightlane-check: " << files.size() << " scene files checked, " << refused << " refused\n";
    return refused ? 1 : 0;
}
