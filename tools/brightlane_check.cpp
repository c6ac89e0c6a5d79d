// brightlane-check: validates scene files against the game's full registry of types and
// against the game's own rules for its scenes (level/level_contract.h), the ones the game
// applies when it loads them.
//
//   brightlane-check [PATH...]
//
// A directory stands for every *.json under it, recursively. With no path it checks the
// shipped data/scenes/: the one under the working directory when run from the repository root,
// else the one in the source tree it was built from. A file named main.json is checked as a
// main scene; a file whose name the main.json beside it lists in Levels, as a level scene.
// A file the loader refuses gets its one error line on stderr; one that loads gets a line
// for each rule it breaks, "FILE: OBJECT_PATH: FIELD: REASON". Exit status: 0 all good, 1 a
// file was refused, 2 bad options.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_types.h"
#include "level/level_contract.h"
#include "platform/run/game_session.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/services/printable_text.h"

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

// The level names that the main.json of each folder lists, read once per folder.
class level_lists {
public:
    explicit level_lists(const bl::type_registry& registry) : registry_(registry) {}

    bool is_level(const fs::path& file) {
        const std::string folder = file.parent_path().string();
        auto it = lists_.find(folder);
        if (it == lists_.end()) it = lists_.emplace(folder, read(file.parent_path() / "main.json")).first;
        return std::find(it->second.begin(), it->second.end(), file.stem().string()) != it->second.end();
    }

private:
    std::vector<std::string> read(const fs::path& main_file) const {
        std::string ignored; // the main file reports its own faults when it is checked
        std::unique_ptr<bl::scene> main = bl::load_scene_file(registry_, main_file.string(), ignored);
        const std::vector<std::string>* list = main ? Level_List(*main) : nullptr;
        return list ? *list : std::vector<std::string>{};
    }

    const bl::type_registry& registry_;
    std::map<std::string, std::vector<std::string>> lists_;
};

// The game's rules for the file, by its part in the game.
std::vector<std::string> broken_rules(const bl::scene& s, const std::string& file, level_lists& levels) {
    const bl::game_program& game = brightlane_game();
    if (fs::path(file).filename() == "main.json") return game.check_main_scene(s, file);
    if (levels.is_level(file)) return game.check_level_scene(s, file);
    return Check_Scene(s, file);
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
            std::cerr << "brightlane-check: unknown option " << bl::printable(arg) << '\n' << usage << '\n';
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
    level_lists levels(registry);
    int refused = 0;
    for (const std::string& file : files) {
        std::string error;
        std::unique_ptr<bl::scene> s = bl::load_scene_file(registry, file, error);
        std::vector<std::string> lines = s ? broken_rules(*s, file, levels) : std::vector<std::string>{error};
        for (const std::string& line : lines) std::cerr << line << '\n';
        refused += lines.empty() ? 0 : 1;
    }
    std::cout << "brightlane-check: " << files.size() << " scene files checked, " << refused << " refused\n";
    return refused ? 1 : 0;
}
