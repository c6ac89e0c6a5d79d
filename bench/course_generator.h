#pragma once
// Levels of any length for the benchmarks: the busiest shipped level's course objects (its
// doors, officers, radars and dollars) repeated along the course, each copy further on by
// the length of the original run, until the course holds the number asked for; the finish
// and the car scene move to the new end. Copies are renamed (Door_01_2 is the third
// Door_01) and the paths inside them follow, so the level passes the loader's checks.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace bl::bench {

// The level scene with `objects` course objects, from the shipped scene folder.
nlohmann::ordered_json long_course(const std::filesystem::path& shipped, long objects);

// Game objects in a scene, templates left out.
long count_objects(const nlohmann::ordered_json& scene);

// A scene folder whose main scene plays only `level`: the shipped one, or `generated`
// written under that name when given. Returns the folder.
std::filesystem::path scenes_with_only(const std::filesystem::path& shipped, const std::string& level,
                                       const nlohmann::ordered_json* generated, const std::filesystem::path& into);

} // namespace bl::bench
