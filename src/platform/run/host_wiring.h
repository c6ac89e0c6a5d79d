#pragma once
// The wiring every host does the same way: the store the host opened, the report log and the
// analytics and publisher clients writing to it, the services handed to the world, and the
// game session on them. The host keeps its own sound and haptics (they outlive the wiring),
// adds what feeds the game input, starts the session and drives the frames.
//
//   host_wiring wiring(game, {.store = open_store(), .audio = &audio, .haptic = &haptics, ...});
//   wiring.session().game_world().add_system<...>(...);  // input drivers first
//   if (!wiring.session().start(error)) return fail(error);
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/run/game_session.h"
#include "platform/services/analytics_clients.h"
#include "platform/services/audio_device.h"
#include "platform/services/haptics.h"
#include "platform/services/key_value_store.h"

namespace bl {

// What a host hands the wiring.
struct host_parts {
    std::unique_ptr<key_value_store> store;
    audio_device* audio = nullptr;
    haptics* haptic = nullptr;
    std::filesystem::path log_file; // where reports are appended; empty: no file
    std::FILE* echo = nullptr;      // where every report is printed as well; nullptr: nowhere
    std::string scene_dir;
    std::uint64_t seed = 1;
};

class host_wiring {
public:
    host_wiring(const game_program& game, host_parts parts);
    // The world goes first, then the clients and the log; the store closes last.
    ~host_wiring();
    host_wiring(const host_wiring&) = delete;
    host_wiring& operator=(const host_wiring&) = delete;

    game_session& session() { return session_; }
    world& game_world() { return session_.game_world(); }
    key_value_store& store() { return *store_; }

private:
    std::unique_ptr<key_value_store> store_;
    event_log log_;
    event_log_analytics analytics_;
    event_log_publisher publisher_;
    game_session session_;
};

// A frame longer than this (the window was dragged, the tab hidden, the machine slept) counts
// as this long for the game, so it resumes where it was instead of leaping ahead; the
// real-time clock still gets the whole pause. For the hosts that run on the wall clock.
inline constexpr float longest_frame = 0.25f;

} // namespace bl
