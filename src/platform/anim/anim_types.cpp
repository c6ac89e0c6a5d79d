/*
 * Turns authored JSON records into transitions and feedback steps, and registers the animation
 * components with their enums. Both record readers go through read_record, which checks the shape
 * and the required keys, then hands each member to a lambda that stores it or fails. Errors are
 * reported through the read_context, with a scope naming the key being read. Reading stops at the
 * first failure, and the output may by then be partly filled.
 */
#include "platform/anim/anim_types.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/anim/particle_effect.h"
#include "platform/ui/ui_types.h"

namespace bl {

namespace {

// Reads a record {"key": value, ...}: every key in `required` must be there, and
// `read_key(key, value)` reads each key present (failing on one that does not belong).
template <class F>
bool read_record(const scene_json& j, read_context& ctx, std::initializer_list<const char*> required, F read_key) {
    if (!j.is_object()) return ctx.fail_expected("an object", j);
    // Required keys are checked before any value is read, so a record lacking one fails without
    // changing the output here.
    for (const char* key : required)
        if (!j.contains(key)) {
            read_context::scope at(ctx, ".", key);
            return ctx.fail("required");
        }
    for (const auto& [key, value] : j.members()) {
        read_context::scope at(ctx, ".", key);
        if (!read_key(key, value)) return false;
    }
    return true;
}

const char* kind_name(feedback_kind k) {
    switch (k) {
    case feedback_kind::shake_position: return "shake_position";
    case feedback_kind::haptic: return "haptic";
    case feedback_kind::particles: return "particles";
    }
    return "?";
}

std::initializer_list<const char*> required_keys(feedback_kind k) {
    // The lists are static because an initializer_list only refers to its elements; returning a
    // local one would leave the caller with a dangling array.
    static constexpr std::initializer_list<const char*> shake = {"target"}, none = {}, particles = {"effect"};
    switch (k) {
    case feedback_kind::shake_position: return shake;
    case feedback_kind::particles: return particles;
    default: return none;
    }
}

} // namespace

bool read_field(const scene_json& j, anim_transition& out, read_context& ctx) {
    return read_record(j, ctx, {"from", "when", "to"}, [&](std::string_view key, const scene_json& value) {
        if (key == "from") return read_field(value, out.from, ctx);
        if (key == "when") return read_field(value, out.when, ctx);
        // Accepted but not in the required list: when it is left out, out.is keeps its default of
        // true.
        if (key == "is") return read_field(value, out.is, ctx);
        if (key == "to") return read_field(value, out.to, ctx);
        return ctx.fail("unknown key");
    });
}

bool read_field(const scene_json& j, feedback_step& out, read_context& ctx) {
    // The kind comes first, wherever it is written: it decides which keys belong.
    if (j.is_object()) {
        read_context::scope at(ctx, ".kind");
        const auto kind = j.find("kind");
        if (!kind) return ctx.fail("required");
        if (!read_field(*kind, out.kind, ctx)) return false;
    }
    // If the record is not an object, the kind was never read and k is just what out held. That
    // does no harm, as read_record then fails before using any key.
    const feedback_kind k = out.kind;
    return read_record(j, ctx, required_keys(k), [&](std::string_view key, const scene_json& value) {
        // Already read above; accepting it here keeps it from being refused as a foreign key.
        if (key == "kind") return true;
        if (k == feedback_kind::shake_position) {
            if (key == "target") return read_field(value, out.target, ctx);
            if (key == "duration") return read_field(value, out.duration, ctx);
            if (key == "strength") return read_field(value, out.strength, ctx);
            if (key == "vibrato") return read_field(value, out.vibrato, ctx);
        }
        if (k == feedback_kind::haptic && key == "pattern") return read_field(value, out.pattern, ctx);
        if (k == feedback_kind::particles && key == "effect") return read_field(value, out.effect, ctx);
        // Reached by a key that is unknown or belongs to another kind: "pattern" in a particles
        // step gives "not a key of a particles step". Optional keys left out, such as a shake's
        // duration, keep the value out came with.
        return ctx.fail(std::string("not a key of a ") + kind_name(k) + " step");
    });
}

void register_anim_types(type_registry& reg) {
    // These names match those kind_name returns for error messages. A new kind needs an entry
    // here, a case in kind_name, its required keys if it has some, and a branch in read_field for
    // its own keys.
    reg.add_enum<feedback_kind>("feedback_kind", {{"shake_position", feedback_kind::shake_position},
                                                  {"haptic", feedback_kind::haptic},
                                                  {"particles", feedback_kind::particles}});
    reg.add_enum<haptic_pattern>("haptic_pattern", {{"success", haptic_pattern::success},
                                                    {"failure", haptic_pattern::failure},
                                                    {"light_impact", haptic_pattern::light_impact},
                                                    {"medium_impact", haptic_pattern::medium_impact}});

    reg.add<animator>("animator")
        .field("states", &animator::states)
        .field("bools", &animator::bools)
        .field("transitions", &animator::transitions);
    reg.add<particle_effect>("particle_effect")
        .field("burst_count", &particle_effect::burst_count)
        .field("rate", &particle_effect::rate)
        .field("duration", &particle_effect::duration)
        .field("lifetime", &particle_effect::lifetime)
        .field("speed", &particle_effect::speed)
        .field("spread", &particle_effect::spread)
        .field("gravity", &particle_effect::gravity)
        .field("color", &particle_effect::color)
        .field("palette", &particle_effect::palette)
        .field("size", &particle_effect::size)
        .field("over_ui", &particle_effect::over_ui)
        .operation<&particle_effect::play>("play")
        .operation<&particle_effect::stop>("stop")
        .operation<&particle_effect::clear>("clear")
        .operation<&particle_effect::detach>("detach");
    reg.add<feedback_player>("feedback_player")
        .field("steps", &feedback_player::steps)
        .operation<&feedback_player::play>("play");
}

} // namespace bl
