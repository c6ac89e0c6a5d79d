#pragma once
// The game's sounds, synthesised at start-up instead of loaded from files: the effects
// "Success", "Fail", "Menu_Click", "Buy_Item", "New_Item", the course's "Door_Change",
// "Dollar", "Radar", "Siren", "Catch", and the level musics
// "Level_Music_01", "Level_Music_02". The same name always gives the same samples.
// Each music is a whole number of bars whose note tails wrap round to its start, so it
// loops without a seam.
#include <cstdint>
#include <string_view>
#include <vector>

namespace bl {

inline constexpr int synth_sample_rate = 44100;

// Every sound name, effects first, then the musics.
std::vector<std::string_view> synth_sound_names();

// The named sound as mono 16-bit PCM at synth_sample_rate. Empty, after one log line, for a
// name that is not in synth_sound_names().
std::vector<std::int16_t> synthesize_sound(std::string_view name);

} // namespace bl
