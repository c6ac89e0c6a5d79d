#pragma once
// A play-test from the level editor: the page that opens the game for one (Module.playTest =
// {level, text}) hands over a level scene's text, which the game plays in place of the
// shipped scene of that name; with solve: true the editor's solver worker asks for the level to
// be judged instead. A play-test keeps its progress for this visit only, so that
// trying a level never touches the player's saves.
#include <optional>
#include <string>

namespace bl {

struct play_test_scene {
    std::string level; // the scene name it stands in for: letters, digits and '_'
    std::string text;  // the scene file's text
    bool solve = false; // the editor asks for the solver's verdict on it, not for play
};

// The page's play-test, if it asked for one.
std::optional<play_test_scene> read_play_test();

// Writes the scene's text over `scene_dir`/LEVEL.json. False, with one line in `error`, for a
// name that is not a plain scene name or a file that cannot be written.
bool install_play_test(const play_test_scene& play_test, const std::string& scene_dir, std::string& error);

} // namespace bl
