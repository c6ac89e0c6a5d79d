#pragma once
// The host wiring of the desktop and headless hosts, from the command line: the saved game in
// <data-dir>/brightlane.db and the report log <data-dir>/analytics.jsonl, where data-dir is
// --data-dir or the user's data folder; the scene files of --scenes or the shipped ones; the
// random source seeded from --seed.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/run/command_line.h"
#include "platform/run/host_wiring.h"

namespace bl {

// nullptr and one error line when the store cannot be opened. Reports are also printed to
// `echo` unless it is nullptr.
std::unique_ptr<host_wiring> open_native_wiring(const game_program& game, const command_line_options& options,
                                                audio_device& audio, haptics& haptic, std::FILE* echo,
                                                std::string& error);

} // namespace bl
