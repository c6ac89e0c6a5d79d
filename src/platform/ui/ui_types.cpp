/*
 * Reads JSON colours and registers the UI components' fields in a type_registry, tying each name
 * to a member pointer. A colour goes through read_field(), which keeps to the cheap path for good
 * values. When a value fails, it hands the same JSON to refuse_color(), which walks it again to
 * find the reason and report it through the read_context. Both judge a channel with channel_of(),
 * so they agree on what is valid.
 */
#include "platform/ui/ui_types.h"

#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scroll_list.h"
#include "platform/ui/ui_text.h"

namespace bl {

namespace {

// A channel of a colour, read into `out`; false for anything but a number from 0 to 1.
bool channel_of(const scene_json& j, float& out) {
    if (!j.is_number()) return false;
    // The range is tested after narrowing to float, so 1.00000001 becomes exactly 1 and passes,
    // while a NaN fails both comparisons. `out` is written even when the answer is false, so
    // callers pass a scratch value.
    out = static_cast<float>(j.number());
    return out >= 0 && out <= 1;
}

// Why `j` is not a colour; always false.
[[gnu::cold, gnu::noinline]] bool refuse_color(const scene_json& j, read_context& ctx) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        return ctx.fail("expected a colour [r, g, b] or [r, g, b, a], got " + j.dump());
    for (size_t i = 0; i < j.size(); ++i) {
        // channel_of() answers false for a wrong type and for a number out of range alike; this
        // check tells the two apart for the message.
        if (!j[i].is_number()) return ctx.fail("colour channels are numbers, got " + j.dump());
        float c = 0;
        if (!channel_of(j[i], c)) return ctx.fail("colour channels are between 0 and 1, got " + j.dump());
    }
    return false; // not reached: a refused value has a reason
}

} // namespace

// A level holds tens of thousands of colours, so the error line is made apart, in refuse_color().
bool read_field(const scene_json& j, color& out, read_context& ctx) {
    // A three-channel colour leaves c[3] at 1, so [1, 0.8, 0.2] comes out opaque.
    float c[4] = {1, 1, 1, 1};
    // Anything but an array counts as size 0 and takes the same refusal as an array of the wrong
    // length.
    const size_t size = j.is_array() ? j.size() : 0;
    if (size != 3 && size != 4) return refuse_color(j, ctx);
    for (size_t i = 0; i < size; ++i)
        if (!channel_of(j[i], c[i])) return refuse_color(j, ctx);
    // Reached only once every channel has passed, so a refused value leaves `out` as it was.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

namespace {

// The fields images and texts share.
template <class T> type_builder<T>& graphic_fields(type_builder<T>&& b) {
    // The returned reference leads back to the temporary builder passed in, so callers must finish
    // their chain of fields in the same statement.
    return b.field("color", &ui_graphic::color).field("raycast_target", &ui_graphic::raycast_target);
}

} // namespace

void register_ui_types(type_registry& reg) {
    reg.add_enum<text_alignment>("text_alignment", {{"left", text_alignment::left},
                                                    {"center", text_alignment::center},
                                                    {"right", text_alignment::right}});

    reg.add<ui_canvas>("ui_canvas").field("sort_order", &ui_canvas::sort_order);
    reg.add<ui_rect>("ui_rect")
        .field("fill_window", &ui_rect::fill_window)
        .field("anchor_min", &ui_rect::anchor_min)
        .field("anchor_max", &ui_rect::anchor_max)
        .field("offset_min", &ui_rect::offset_min)
        .field("offset_max", &ui_rect::offset_max);
    graphic_fields(reg.add<ui_image>("ui_image"))
        .field("sprite", &ui_image::sprite)
        .field("fill_amount", &ui_image::fill_amount);
    graphic_fields(reg.add<ui_text>("ui_text"))
        .field("text", &ui_text::text)
        .field("font_size", &ui_text::font_size)
        .field("alignment", &ui_text::alignment)
        .field("outline", &ui_text::outline)
        .field("outline_color", &ui_text::outline_color);
    reg.add<ui_group>("ui_group")
        .field("alpha", &ui_group::alpha)
        .field("interactable", &ui_group::interactable)
        .field("blocks_raycasts", &ui_group::blocks_raycasts);
    reg.add<ui_button>("ui_button")
        .field("On_Click", &ui_button::On_Click)
        .field("interactable", &ui_button::interactable);
    // The scroll offset is not a field, so a list read from a scene starts at 0.
    reg.add<ui_scroll_list>("ui_scroll_list")
        .field("content", &ui_scroll_list::content)
        .field("spacing", &ui_scroll_list::spacing)
        .operation<&ui_scroll_list::scroll_to_start>("scroll_to_start");
}

} // namespace bl
