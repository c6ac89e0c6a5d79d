#pragma once
// The set-up every host shares: the game's types, a world with the runtime's systems, the
// scene files and the main scene. The program brings the game (its types and its bot), the
// host brings the services (store, sound, haptics, analytics clients), adds what feeds it
// input, and drives the frames.
//
//   bl::game_session session(game, scene_dir, seed, services);
//   session.game_world().add_system<bl::script_player>(...);  // input fed at each input step
//   if (!session.start(error)) return fail(error);             // the main scene is created here
//   while (running) session.game_world().frame(dt, real_dt);
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/world.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/type_registry.h"

namespace bl {

class ui_system;

// What a program brings to the runtime: the game's types, as its scene files name them, and
// the bot that plays it when asked (--bot). The platform knows the game only through these.
struct game_program {
    void (*register_types)(type_registry& registry) = nullptr;
    // Adds the bot to the world as an input driver; before the session starts.
    void (*add_bot)(world& w) = nullptr;
    // The game's own rules for the main scene and for a level scene, beyond the file format:
    // the error lines of the rules `s` breaks ("FILE: OBJECT_PATH: FIELD: REASON"), none when
    // it keeps them all. A scene that breaks one is refused with the first line, as a file
    // the loader refuses is.
    using scene_check = std::vector<std::string> (*)(const scene& s, const std::string& file);
    scene_check check_main_scene = nullptr;
    scene_check check_level_scene = nullptr;
};

// Scene files held in memory, by scene name ("main" for the main scene): for tools that play
// levels handed to them as text, such as the level solver in a page.
using scene_texts = std::map<std::string, std::string, std::less<>>;

class game_session {
public:
    // Level scenes are loaded by name from `scene_dir` too; `seed` seeds the world's one
    // random source.
    game_session(const game_program& game, std::string scene_dir, std::uint64_t seed, const host_services& services);
    // The same with every scene taken from `texts` (which must outlive the session) and
    // named "NAME.json" in error lines; a name it does not hold is a missing file.
    game_session(const game_program& game, const scene_texts& texts, std::uint64_t seed, const host_services& services);
    game_session(const game_session&) = delete;
    game_session& operator=(const game_session&) = delete;

    world& game_world() { return world_; }
    const game_program& game() const { return game_; }
    const std::string& scene_dir() const { return scene_dir_; }

    // Call once. Adds the runtime's systems (physics, tweens, animation controllers, particle
    // effects, then the UI's pointer routing, so that any system the host added before this
    // call runs its input step first and its pointer reports are routed in the same frame),
    // then creates the main scene from <scene_dir>/main.json. On a refused file: false and
    // its one error line; nothing of it is created.
    bool start(std::string& error);

    // The UI's pointer routing, for hosts that report the pointer (after start()).
    ui_system& ui() { return *ui_; }

    // The line of the first level that could not be loaded (a refused or missing scene file,
    // a name that is not a scene name, no level at all); the world has logged it already.
    // Empty while every level loaded. The game cannot go on without its level.
    const std::string& refused_level() const { return world_.run_failure(); }

private:
    // The scene files (or texts), with the game's rules for a level applied to each one it loads.
    struct level_source final : scene_source {
        level_source(const type_registry& types, const std::string& scene_dir, const scene_texts* held_texts,
                     game_program::scene_check rules)
            : registry(types), files(types, scene_dir), dir(scene_dir), texts(held_texts), check(rules) {}
        std::unique_ptr<scene> build_scene(std::string_view name, std::string& error) override;
        // The scene named `name` built unchecked, from its file or its text.
        std::unique_ptr<scene> build_unchecked(std::string_view name, const std::string& file, std::string& error);
        std::string file_of(std::string_view name) const;
        const type_registry& registry;
        scene_file_source files;
        const std::string& dir;
        const scene_texts* texts;
        game_program::scene_check check;
    };

    game_program game_;
    std::string scene_dir_;
    // The registry outlives the world, since the scenes' templates use it.
    type_registry registry_;
    level_source source_;
    world world_;
    ui_system* ui_ = nullptr;
};

// The shipped scene files: data/scenes under the working directory when there is one (a run
// from the repository root), else the one in the source tree the program was built from.
std::string shipped_scene_dir();

} // namespace bl
