/*
 * Sets up a playable world: registers the game's types, hands the world its services and scene
 * source, adds the runtime's systems and loads the main scene. Scenes come from files or from
 * texts in memory, and both pass through the same rule check before the world gets them. The
 * constructors only connect the parts; nothing is loaded from the source until start().
 */
#include "platform/run/game_session.h"

#include <filesystem>

#include "platform/anim/animator.h"
#include "platform/anim/particle_effect.h"
#include "platform/anim/tween.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

world_config seeded(std::uint64_t seed) {
    world_config config;
    config.seed = seed;
    return config;
}

// A built scene that breaks one of the game's rules is refused with the first broken rule.
std::unique_ptr<scene> checked(std::unique_ptr<scene> built, game_program::scene_check check, const std::string& file,
                               std::string& error) {
    // A null scene passes straight through, keeping the error its loader wrote; a null `check`
    // means the game has no rules for this kind of scene.
    if (!built || !check) return built;
    const std::vector<std::string> broken = check(*built, file);
    if (broken.empty()) return built;
    error = broken.front();
    return nullptr;
}

} // namespace

// `source_` is given the members `registry_` and `scene_dir_`, not the parameters, since it keeps
// references to them. The registry is still empty then and is filled in the body, before any scene
// is built.
game_session::game_session(const game_program& game, std::string scene_dir, std::uint64_t seed,
                           const host_services& services)
    : game_(game), scene_dir_(std::move(scene_dir)), source_(registry_, scene_dir_, nullptr, game.check_level_scene),
      world_(seeded(seed)) {
    game_.register_types(registry_);
    world_.services = services;
    world_.set_scene_source(&source_);
}

game_session::game_session(const game_program& game, const scene_texts& texts, std::uint64_t seed,
                           const host_services& services)
    : game_(game), source_(registry_, scene_dir_, &texts, game.check_level_scene), world_(seeded(seed)) {
    game_.register_types(registry_);
    world_.services = services;
    world_.set_scene_source(&source_);
}

std::string game_session::level_source::file_of(std::string_view name) const {
    const std::string file = std::string(name) + ".json";
    // For held texts the name only labels error lines, so no folder is put in front.
    return texts ? file : (std::filesystem::path(dir) / file).string();
}

std::unique_ptr<scene> game_session::level_source::build_unchecked(std::string_view name, const std::string& file,
                                                                   std::string& error) {
    if (!texts) return files.build_scene(name, error);
    const auto text = texts->find(name);
    if (text != texts->end()) return load_scene_text(registry, file, text->second, error);
    // The dash fills the object path's place in the error line, as no object is at fault.
    error = file + ": -: no such scene";
    return nullptr;
}

std::unique_ptr<scene> game_session::level_source::build_scene(std::string_view name, std::string& error) {
    const std::string file = file_of(name);
    return checked(build_unchecked(name, file, error), check, file, error);
}

bool game_session::start(std::string& error) {
    world_.add_system<physics_world>();
    world_.add_system<tween_system>();
    world_.add_system<animator_system>();
    world_.add_system<particle_system>();
    ui_ = &world_.add_system<ui_system>(world_);

    const std::string main_file = source_.file_of("main");
    // Builds unchecked because build_scene would apply the level rules; the main scene has its
    // own.
    std::unique_ptr<scene> main =
        checked(source_.build_unchecked("main", main_file, error), game_.check_main_scene, main_file, error);
    if (!main) return false;
    world_.load_main_scene(std::move(main));
    return true;
}

std::string shipped_scene_dir() {
    std::error_code ec;
    // With an error_code, a failed lookup yields false instead of throwing, and the source tree's
    // folder is used.
    if (std::filesystem::is_directory("data/scenes", ec)) return "data/scenes";
    return std::string(BRIGHTLANE_SOURCE_DIR) + "/data/scenes";
}

} // namespace bl
