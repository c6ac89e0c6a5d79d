#pragma once
// Scene files -> scenes.
//
//   { "objects": [ OBJECT, ... ],
//     "templates": { "Revive_Player": OBJECT, ... } }
//   OBJECT = { "name": "Player", "tag": "Player", "active": true,
//              "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1],   (rotation: Euler degrees)
//              "components": [ { "type": "Player_Control", "Speed": 4, ... } ],
//              "children": [ OBJECT, ... ] }
//
// Only "name" is required; unknown keys are errors. Authored fields override what the
// component's constructor set. References are absolute paths within the same scene
// ("/Root/Child"); inside a template they resolve within the template's own copy, whose root
// is the first step ("/Player/Body"). A template field names a template of the same file.
//
// A file with any fault is refused as a whole with one error line
// "FILE: OBJECT_PATH: FIELD: REASON" (OBJECT_PATH is "/" for the file's own keys, FIELD is
// "-" for a file that cannot be read or parsed). Everything is built detached and checked
// before the scene is returned, so nothing of a refused file is ever created.
//
// Files are outside data and are refused before they can exhaust the program: one over
// max_scene_file_bytes is not read, one nested deeper than max_scene_nesting arrays and
// objects is not parsed further (the readers recurse), and running out of memory while
// loading one is that file's error line.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/scene.h"
#include "platform/runtime/world.h"
#include "platform/scene_data/type_registry.h"

namespace bl {

inline constexpr std::uintmax_t max_scene_file_bytes = std::uintmax_t{64} << 20;
// The shipped scenes nest 15 deep; each object level takes two (the object, its children).
inline constexpr std::size_t max_scene_nesting = 256;

// Loads the scene file at `path`; the scene is named after the file's stem. On failure:
// nullptr and the error line. The registry must outlive the scene (its templates use it).
std::unique_ptr<scene> load_scene_file(const type_registry& registry, const std::string& path, std::string& error);
// The same for a file's text already in memory; `path` names it in the error line.
std::unique_ptr<scene> load_scene_text(const type_registry& registry, const std::string& path,
                                       const std::string& text, std::string& error);

// load_scene_text's two ways of reading a text, for tests that hold them to one outcome: it
// reads the usual file ({"templates": ..., "objects": [...]}) as it comes, one object at a
// time (nullptr: the text is not such a file, or it is refused), and any other text whole, as
// one document, which also gives a refused file's error line.
std::unique_ptr<scene> load_usual_scene_text(const type_registry& registry, const std::string& path,
                                             const std::string& text);
std::unique_ptr<scene> load_whole_scene_text(const type_registry& registry, const std::string& path,
                                             const std::string& text, std::string& error);

// Scenes loaded by name from "<directory>/<name>.json".
class scene_file_source final : public scene_source {
public:
    scene_file_source(const type_registry& registry, std::string directory)
        : registry_(registry), directory_(std::move(directory)) {}
    std::unique_ptr<scene> build_scene(std::string_view name, std::string& error) override;

private:
    const type_registry& registry_;
    std::string directory_;
};

} // namespace bl
