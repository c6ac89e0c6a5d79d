#include "platform/ui/ui_system.h"

#include <algorithm>
#include <initializer_list>

#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_pointer_handler.h"
#include "platform/ui/ui_scroll_list.h"

namespace bl {

namespace {

template <class F> void walk_active(game_object& o, F& f) {
    if (!o.active_in_hierarchy()) return;
    f(o);
    for (int i = 0; i < o.child_count(); ++i) walk_active(*o.child(i), f);
}

// The outermost active canvases, in hierarchy order; a canvas inside another belongs to it.
void find_canvases(game_object& o, std::vector<game_object*>& out) {
    if (!o.active_in_hierarchy()) return;
    if (o.get_component<ui_canvas>()) {
        out.push_back(&o);
        return;
    }
    for (int i = 0; i < o.child_count(); ++i) find_canvases(*o.child(i), out);
}

bool subtree_holds(const game_object& o, const game_object* target) {
    if (&o == target) return true;
    for (int i = 0; i < o.child_count(); ++i)
        if (subtree_holds(*o.child(i), target)) return true;
    return false;
}

// Compares addresses only, so it is safe to ask about an object that may have been freed.
bool world_holds(const world& w, const game_object* target) {
    for (int s = 0; s < w.scene_count(); ++s)
        for (int r = 0; r < w.scene_at(s)->root_count(); ++r)
            if (subtree_holds(*w.scene_at(s)->root(r), target)) return true;
    return false;
}

ui_pointer_handler* handler_of(component* c, bool for_drags) {
    if (!c->is_enabled()) return nullptr;
    auto* h = dynamic_cast<ui_pointer_handler*>(c);
    return h && (!for_drags || h->receives_drags()) ? h : nullptr;
}

// The element itself or its nearest ancestor with a handler (one that takes drags, when
// asked for drags).
game_object* handler_object(game_object* element, bool for_drags) {
    for (game_object* at = element; at; at = at->parent())
        for (int i = 0; i < at->component_count(); ++i)
            if (handler_of(at->component_at(i), for_drags)) return at;
    return nullptr;
}

// Calls f with each enabled handler on `target`; stops if a handler takes the object away.
template <class F> void send(game_object* target, bool for_drags, F f) {
    if (!target) return;
    for (int i = 0; i < target->component_count(); ++i) {
        if (target->destroying() || !target->active_in_hierarchy()) return;
        if (ui_pointer_handler* h = handler_of(target->component_at(i), for_drags)) f(*h);
    }
}

} // namespace

template <class F> void ui_system::for_each_ui_object(F f) const {
    std::vector<game_object*> canvases;
    for (int s = 0; s < world_.scene_count(); ++s) {
        const scene& sc = *world_.scene_at(s);
        for (int r = 0; r < sc.root_count(); ++r) find_canvases(*sc.root(r), canvases);
    }
    std::stable_sort(canvases.begin(), canvases.end(), [](const game_object* a, const game_object* b) {
        return a->get_component<ui_canvas>()->sort_order < b->get_component<ui_canvas>()->sort_order;
    });
    for (game_object* canvas : canvases) walk_active(*canvas, f);
}

void ui_system::set_window_size(vec2 size) {
    window_rect_ = size.x > 0 && size.y > 0 ? screen_fit::for_window(size).window_in_reference(size)
                                             : ui_canvas::reference_rect();
}

game_object* ui_system::element_at(vec2 pos) const {
    game_object* top = nullptr;
    for_each_ui_object([&](game_object& o) {
        for (int i = 0; i < o.component_count(); ++i)
            if (const auto* g = dynamic_cast<const ui_graphic*>(o.component_at(i)); g && g->hit_by(pos)) top = &o;
    });
    return top;
}

void ui_system::draw_list(std::vector<const ui_graphic*>& out) const {
    for_each_ui_object([&](game_object& o) {
        for (int i = 0; i < o.component_count(); ++i)
            if (const auto* g = dynamic_cast<const ui_graphic*>(o.component_at(i)); g && g->is_enabled()) out.push_back(g);
    });
}

void ui_system::input_step() {
    forget_lost_targets();
    layout_scroll_lists();
    // Reports queued by a handler wait for the next frame.
    std::vector<report> reports;
    reports.swap(queue_);
    for (const report& r : reports) {
        const vec2 pos = observer_ ? observer_->on_report(r.what, r.pos) : r.pos;
        switch (r.what) {
        case report::kind::press: deliver_press(pos); break;
        case report::kind::move: deliver_move(pos); break;
        case report::kind::release: deliver_release(pos, true); break;
        }
    }
}

void ui_system::late_step(float delta) {
    // One walk: fades move on, and scroll lists lay out what the frame added to them.
    for_each_ui_object([&](game_object& o) {
        for (int i = 0; i < o.component_count(); ++i)
            if (auto* g = dynamic_cast<ui_graphic*>(o.component_at(i))) g->advance_fade(delta);
        lay_out_scroll_list(o);
    });
    // Objects destroyed during the frame are freed after this step; let go of them first.
    forget_lost_targets();
}

void ui_system::deliver_press(vec2 pos) {
    // One pointer: a press while held ends the held gesture first, without a click.
    if (held_) deliver_release(last_pos_, false);
    held_ = true;
    last_pos_ = press_pos_ = pos;
    dragged_away_ = false;
    game_object* hit = element_at(pos);
    pressed_ = handler_object(hit, false);
    dragged_ = handler_object(hit, true);
    send(pressed_, false, [&](ui_pointer_handler& h) { h.on_pointer_press(pos); });
}

void ui_system::deliver_move(vec2 pos) {
    if (!held_) return;
    const vec2 delta = pos - last_pos_;
    if (delta == vec2{}) return;
    last_pos_ = pos;
    if ((pos - press_pos_).length() > tap_slop) dragged_away_ = true;
    send(dragged_, true, [&](ui_pointer_handler& h) { h.on_pointer_drag(delta); });
}

void ui_system::deliver_release(vec2 pos, bool may_click) {
    if (!held_) return;
    game_object* target = pressed_;
    // Judged from where the pointer is, before any release handler moves things around.
    const bool click = may_click && !dragged_away_ && (pos - press_pos_).length() <= tap_slop && target &&
                       handler_object(element_at(pos), false) == target;
    held_ = false;
    last_pos_ = pos;
    pressed_ = dragged_ = nullptr;
    send(target, false, [&](ui_pointer_handler& h) { h.on_pointer_release(pos); });
    if (click) send(target, false, [](ui_pointer_handler& h) { h.on_pointer_click(); });
}

void ui_system::forget_lost_targets() {
    for (game_object** t : {&pressed_, &dragged_})
        if (*t && (!world_holds(world_, *t) || (*t)->destroying())) *t = nullptr;
}

void ui_system::lay_out_scroll_list(game_object& o) {
    if (auto* list = o.get_component<ui_scroll_list>(); list && list->is_enabled()) list->layout();
}

void ui_system::layout_scroll_lists() const {
    for_each_ui_object([](game_object& o) { lay_out_scroll_list(o); });
}

} // namespace bl
