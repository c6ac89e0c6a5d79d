#pragma once
// The level solver: proves a level winnable by playing it with the real game, headless and in
// memory (no files, no clocks), so that the command-line tool and a page can both run it.
//
// The level is played from the main scene, its level list cut to that one level. The search
// steers the player: the course is cut into slices of time, and in each slice she heads for
// one of a few places across the road (her bounds and the middle, the middle of the doors,
// radars and dollars ahead, just beside the officers' zones ahead), her finger dragging
// towards it no faster than a quick finger would. A beam of the most promising plans is kept;
// each plan is judged by replaying it from the start in a fresh game (the game is
// deterministic, so a prefix always ends in the same state) and reading the player's state:
// caught plans are dropped, chased ones rank last, then a lower wanted meter and more dollars
// rank first. The first slice at which plans have the level reported complete ends the
// search; the one of them with the most dollars is the answer.
//
//   bl::level_solution s = bl::solve_level(main_json_text, "Level_03", level_json_text);
//   if (!s.winnable) report(s.why);
#include <cstddef>
#include <string>

namespace bl {

struct level_solution {
    std::string level;       // the level's scene name
    bool winnable = false;
    std::string why;         // when it is not: one line saying why
    // The winning run's input script; its header names the level, and the seed and frame step
    // to replay it with, on a main scene that lists that level alone.
    std::string script;
    double seconds = 0;      // of play on the winning run, to the level's end
    int dollars = 0;         // collected on the winning run, the most the search found
    // The closest the winning run comes to one of her bounds (her centre's distance) or to an
    // officer's zone while the meter would start a chase (less her half width), world units.
    double margin = 0;
    // The share of the steering choices tried that lose the level, 0 to 100.
    double difficulty = 0;
    int runs = 0;            // plays of the level the search took
};

// How wide a search: plans kept per slice. A narrower beam is quicker and may miss a win.
inline constexpr size_t default_beam_width = 3;

// `main_text` is the main scene file's text, `level_text` the level's; `level` its scene name
// (letters, digits, '_'). A scene the game refuses makes the level not winnable, with the
// refusal's line as the reason.
level_solution solve_level(const std::string& main_text, const std::string& level, const std::string& level_text,
                           size_t beam_width = default_beam_width);

} // namespace bl
