#pragma once
// The desktop host (the SDL2 window, the GLES2 renderer, OpenAL sound) is a module beside
// the program, brightlane-desktop.so, loaded only when a window is asked for. A headless run
// so maps and relocates none of the window's and the sound's libraries (some fifty, with
// what they bring: X11, Wayland, PulseAudio, ALSA, codecs), which were most of its start-up
// and of its resident size.
//
// The module is linked against the program: its code calls the runtime, the game and the
// C++ library the program already holds, so the program exports its symbols to it.
#include "platform/hosts/desktop/desktop_options.h"
#include "platform/run/command_line.h"
#include "platform/run/game_session.h"

namespace bl {

// What the module exports, by this name: run_desktop (platform/hosts/desktop/desktop_host.h).
using desktop_entry = int(const game_program& game, const command_line_options& options,
                          const desktop_options& desktop);
inline constexpr char desktop_module_file[] = "brightlane-desktop.so";
inline constexpr char desktop_entry_name[] = "brightlane_run_desktop";

// Loads the module from the folder the running program's file is in (never from a path a
// setting or the command line could change) and plays in a window. Exit status as
// run_desktop's; 1 with one line on stderr when the module cannot be loaded.
int run_desktop_module(const game_program& game, const command_line_options& options, const desktop_options& desktop);

} // namespace bl
