#pragma once
// A scene folder for a test run: the shipped main scene with its level list cut to one level,
// and that level's file beside it.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "program_runner.h"

namespace test_support {

// The shipped main scene's text with `Levels` set to `level` alone.
inline std::string main_scene_playing(const std::string& level) {
    nlohmann::ordered_json main = nlohmann::ordered_json::parse(read_text(std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes/main.json"));
    for (auto& object : main["objects"])
        for (auto& component : object["components"])
            if (component.value("type", std::string()) == "Game_Control")
                component["Levels"] = std::vector<std::string>{level};
    return main.dump(1);
}

// scratch/scenes with that main scene and a copy of `level_file`; returns the folder.
inline std::string scenes_playing(const scratch_dir& scratch, const std::string& level_file) {
    const fs::path level(level_file);
    const std::string dir = scratch.file("scenes");
    fs::create_directories(dir);
    fs::copy_file(level, dir + "/" + level.filename().string(), fs::copy_options::overwrite_existing);
    std::ofstream(dir + "/main.json") << main_scene_playing(level.stem().string());
    return dir;
}

} // namespace test_support
