/*
 * Creates the store, log, report clients and session in that order, since the later ones are built
 * from the earlier.
 */
#include "platform/run/host_wiring.h"

namespace bl {

host_wiring::host_wiring(const game_program& game, host_parts parts)
    : store_(std::move(parts.store)),
      log_(parts.log_file),
      analytics_(log_),
      publisher_(log_),
      session_(game, std::move(parts.scene_dir), parts.seed,
               host_services{.store = store_.get(),
                             .audio = parts.audio,
                             .haptic = parts.haptic,
                             .analytics = &analytics_,
                             .publisher = &publisher_}) {
    // The clock belongs to the session's world, which did not exist when the log was built.
    log_.set_clock(&session_.game_world().time());
    log_.set_echo(parts.echo);
}

host_wiring::~host_wiring() = default;

} // namespace bl
