#pragma once
// The outside services a host lends to the game: the persistent store, sound, haptics and
// the analytics clients. The host owns them; the world only points at them, and a test or
// a tool may leave any of them empty.
namespace bl {

class key_value_store;
class audio_device;
class haptics;
class analytics_client;
class publisher_client;

struct host_services {
    key_value_store* store = nullptr;
    audio_device* audio = nullptr;
    haptics* haptic = nullptr;
    analytics_client* analytics = nullptr;
    publisher_client* publisher = nullptr;
};

} // namespace bl
