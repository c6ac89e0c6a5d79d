/*
 * Opens the saved game first and builds the wiring around it only when that succeeds, so a failed
 * open leaves nothing half made.
 */
#include "platform/hosts/native/native_wiring.h"

#include <filesystem>

#include "platform/hosts/native/data_dir.h"
#include "platform/hosts/native/sqlite_store.h"

namespace bl {

std::unique_ptr<host_wiring> open_native_wiring(const game_program& game, const command_line_options& options,
                                                audio_device& audio, haptics& haptic, std::FILE* echo,
                                                std::string& error) {
    namespace fs = std::filesystem;
    const fs::path data_dir = options.data_dir.empty() ? default_data_dir() : options.data_dir;
    // The open also creates a missing data folder, which the report log shares.
    std::unique_ptr<sqlite_store> store = sqlite_store::open((data_dir / "brightlane.db").string(), error);
    if (!store) return nullptr;
    // The store's ownership moves into the parts, while the audio device and haptics go in by
    // address and stay the caller's.
    return std::make_unique<host_wiring>(
        game, host_parts{.store = std::move(store),
                         .audio = &audio,
                         .haptic = &haptic,
                         .log_file = data_dir / "analytics.jsonl",
                         .echo = echo,
                         .scene_dir = options.scene_dir.empty() ? shipped_scene_dir() : options.scene_dir,
                         .seed = options.seed});
}

} // namespace bl
