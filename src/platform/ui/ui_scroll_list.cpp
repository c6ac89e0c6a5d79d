#include "platform/ui/ui_scroll_list.h"

#include <algorithm>
#include <vector>

#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"

namespace bl {

namespace {

// The items of a list: the content's active children that have a rectangle of their own.
std::vector<ui_rect*> items_of(const game_object& content) {
    std::vector<ui_rect*> items;
    for (const game_object& c : content.children()) {
        if (!c.active_self()) continue;
        if (auto* r = c.get_component<ui_rect>()) items.push_back(r);
    }
    return items;
}

} // namespace

void ui_scroll_list::on_enable() {
    if (ui_system* ui = ui_system::of(owner_world())) ui->add_scroll_list(*this);
}

void ui_scroll_list::on_disable() {
    if (ui_system* ui = ui_system::of(owner_world())) ui->remove_scroll_list(*this);
}

void ui_scroll_list::set_content_offset(float offset) {
    offset_ = offset;
    layout();
}

void ui_scroll_list::layout() {
    if (!content) return;
    const pixel_rect box = ui_rect::rect_of(*content);
    const std::vector<ui_rect*> items = items_of(*content);

    // An item's width is what its own anchors and offsets give it inside the content.
    std::vector<float> widths;
    float total = 0;
    for (const ui_rect* r : items) {
        widths.push_back(r->place_in(box).width());
        total += widths.back();
    }
    if (!items.empty()) total += spacing * static_cast<float>(items.size() - 1);

    const float viewport = ui_rect::rect_of(object()).width();
    offset_ = std::clamp(offset_, std::min(0.0f, viewport - total), 0.0f);

    // Pin each item to the content's left edge; the offsets then carry the whole placement.
    float left = offset_;
    for (size_t i = 0; i < items.size(); ++i) {
        ui_rect& r = *items[i];
        r.anchor_min.x = 0;
        r.anchor_max.x = 0;
        r.offset_min.x = left;
        r.offset_max.x = left + widths[i];
        left += widths[i] + spacing;
    }
}

pixel_rect ui_scroll_list::clip_at(const game_object& o) {
    pixel_rect clip = ui_canvas::window_rect_of(o);
    for (const game_object* at = &o; at; at = at->parent())
        if (at->get_component<ui_scroll_list>()) clip = intersect(clip, ui_rect::rect_of(*at));
    return clip;
}

} // namespace bl
