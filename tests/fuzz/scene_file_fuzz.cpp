// Scene files: any text is loaded into a scene or refused with one line. The scene reader's
// JSON must be nlohmann's: the same texts accepted, read into the same values. A file read as
// it comes, object by object, must give what the whole document gives: the same scene, or
// the same error line.
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/game_types.h"
#include "fuzz_input.h"
#include "platform/scene_data/scene_json.h"
#include "platform/scene_data/scene_loader.h"
#include "scene_outline.h"

namespace {

void require_nlohmanns_reading(const std::string& text) {
    bl::json_document::outcome ours;
    const bl::json_document doc = bl::json_document::parse(text, bl::max_scene_nesting, ours);
    if (ours.too_deep_at) return; // refused before it is read
    const auto theirs = nlohmann::ordered_json::parse(text, nullptr, false);
    if (ours.parsed == theirs.is_discarded()) std::abort();
    if (ours.parsed && doc.root().dump() != theirs.dump()) std::abort();
}

// `loaded` and `error` are load_scene_text's.
void require_the_whole_documents_outcome(const bl::type_registry& registry, const std::string& text,
                                         const bl::scene* loaded, const std::string& error) {
    std::string whole_error;
    const auto whole = bl::load_whole_scene_text(registry, "fuzz.json", text, whole_error);
    if ((whole != nullptr) != (loaded != nullptr)) std::abort();
    if (!whole) {
        if (error != whole_error) std::abort();
        return;
    }
    const std::string outline = test_support::scene_outline(*whole);
    if (test_support::scene_outline(*loaded) != outline) std::abort();
    const auto as_it_comes = bl::load_usual_scene_text(registry, "fuzz.json", text);
    if (as_it_comes && test_support::scene_outline(*as_it_comes) != outline) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bl::type_registry& registry = *[] {
        auto* r = new bl::type_registry;
        register_game_types(*r);
        return r;
    }();
    fuzz::checking_sink sink;
    bl::scoped_log_sink scope(sink);
    const std::string text = fuzz::text_of(data, size);
    require_nlohmanns_reading(text);
    std::string error;
    const std::unique_ptr<bl::scene> scene = bl::load_scene_text(registry, "fuzz.json", text, error);
    if (!scene) fuzz::require_one_line(error);
    require_the_whole_documents_outcome(registry, text, scene.get(), error);
    return 0;
}
