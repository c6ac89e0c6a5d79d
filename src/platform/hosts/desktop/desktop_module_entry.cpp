// The desktop module's one export, which the program looks up by name when a window is asked
// for (platform/hosts/native/desktop_module.h).
#include <type_traits>

#include "platform/hosts/desktop/desktop_host.h"
#include "platform/hosts/native/desktop_module.h"

extern "C" int brightlane_run_desktop(const bl::game_program& game, const bl::command_line_options& options,
                                      const bl::desktop_options& desktop) {
    return bl::run_desktop(game, options, desktop);
}
static_assert(std::is_same_v<decltype(brightlane_run_desktop), bl::desktop_entry>);
