#pragma once
// Where the desktop keeps the player's saves and logs, after the XDG base-directory rules.
#include <string>

namespace bl {

// $XDG_DATA_HOME/brightlane, else $HOME/.local/share/brightlane. A relative XDG_DATA_HOME is
// ignored, as the XDG rules ask. With no HOME either, a brightlane folder in the working
// directory.
std::string default_data_dir();

} // namespace bl
