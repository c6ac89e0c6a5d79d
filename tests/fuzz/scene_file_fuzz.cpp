// Scene files: any text is loaded into a scene or refused with one line.
#include <memory>

#include "app/game_types.h"
#include "fuzz_input.h"
#include "platform/scene_data/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bl::type_registry& registry = *[] {
        auto* r = new bl::type_registry;
        register_game_types(*r);
        return r;
    }();
    fuzz::checking_sink sink;
    bl::scoped_log_sink scope(sink);
    std::string error;
    const std::unique_ptr<bl::scene> scene = bl::load_scene_text(registry, "fuzz.json", fuzz::text_of(data, size), error);
    if (!scene) fuzz::require_one_line(error);
    return 0;
}
