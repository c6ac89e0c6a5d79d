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
    for (game_object& child : o.children()) walk_active(child, f);
}

bool under_canvas(const game_object& o) {
    for (const game_object* at = &o; at; at = at->parent())
        if (at->get_component<ui_canvas>()) return true;
    return false;
}

// Puts `item` into the list, which is kept in the hierarchy order of the items' objects.
template <class T> void insert_in_order(const world& w, std::vector<T*>& list, T& item) {
    auto at = std::upper_bound(list.begin(), list.end(), &item, [&](const T* a, const T* b) {
        return w.comes_before(a->object(), b->object());
    });
    list.insert(at, &item);
}

template <class T> void erase_from(std::vector<T*>& list, T& item) {
    if (auto it = std::find(list.begin(), list.end(), &item); it != list.end()) list.erase(it);
}

bool subtree_holds(const game_object& o, const game_object* target) {
    if (&o == target) return true;
    for (const game_object& child : o.children())
        if (subtree_holds(child, target)) return true;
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
        for (component& c : at->components())
            if (handler_of(&c, for_drags)) return at;
    return nullptr;
}

// Calls f with each enabled handler on `target`; stops if a handler takes the object away.
template <class F> void send(game_object* target, bool for_drags, F f) {
    if (!target) return;
    for (component& c : target->components()) {
        if (target->destroying() || !target->active_in_hierarchy()) return;
        if (ui_pointer_handler* h = handler_of(&c, for_drags)) f(*h);
    }
}

} // namespace

template <class F> void ui_system::for_each_ui_object(F f) const {
    // The outermost canvases, in ascending sort order and else in hierarchy order.
    std::vector<ui_canvas*> canvases = canvases_;
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const ui_canvas* x, const ui_canvas* y) { return x->sort_order < y->sort_order; });
    for (ui_canvas* c : canvases) walk_active(c->object(), f);
}

void ui_system::set_window_size(vec2 size) {
    window_rect_ = size.x > 0 && size.y > 0 ? screen_fit::for_window(size).window_in_reference(size)
                                             : ui_canvas::reference_rect();
    laid_out_ = false; // rectangles that fill the window change with it
}

void ui_system::add_canvas(ui_canvas& c) {
    // A canvas inside another one is walked as part of it.
    if (const game_object* p = c.object().parent(); p && under_canvas(*p)) return;
    insert_in_order(world_, canvases_, c);
}

void ui_system::remove_canvas(ui_canvas& c) { erase_from(canvases_, c); }

void ui_system::add_scroll_list(ui_scroll_list& l) {
    insert_in_order(world_, scroll_lists_, l);
    laid_out_ = false;
}

void ui_system::remove_scroll_list(ui_scroll_list& l) { erase_from(scroll_lists_, l); }

void ui_system::add_fade(ui_graphic& g) {
    if (std::find(fading_.begin(), fading_.end(), &g) == fading_.end()) fading_.push_back(&g);
}

void ui_system::remove_fade(ui_graphic& g) { erase_from(fading_, g); }

game_object* ui_system::element_at(vec2 pos) const {
    game_object* top = nullptr;
    for_each_ui_object([&](game_object& o) {
        for (const component& c : o.components())
            if (const auto* g = component_cast<const ui_graphic>(c); g && g->hit_by(pos)) top = &o;
    });
    return top;
}

void ui_system::draw_list(std::vector<const ui_graphic*>& out) const {
    for_each_ui_object([&](game_object& o) {
        for (const component& c : o.components())
            if (const auto* g = component_cast<const ui_graphic>(c); g && g->is_enabled()) out.push_back(g);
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
    // Fades move on, and scroll lists lay out what the frame added to them.
    advance_fades(delta);
    layout_scroll_lists();
    // Objects destroyed during the frame are freed after this step; let go of them first.
    forget_lost_targets();
}

void ui_system::advance_fades(float delta) {
    // Only graphics active under a canvas move on; the others wait, their fade kept.
    for (ui_graphic* g : fading_)
        if (g->is_enabled() && under_canvas(g->object())) g->advance_fade(delta);
    std::erase_if(fading_, [](const ui_graphic* g) { return !g->fading(); });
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
    // Objects are freed only at the end of a frame, and only once destroyed: a target still
    // in the world is looked up again only after some were freed.
    const bool freed = world_.removals() != checked_at_;
    checked_at_ = world_.removals();
    for (game_object** t : {&pressed_, &dragged_})
        if (*t && ((freed && !world_holds(world_, *t)) || (*t)->destroying())) *t = nullptr;
}

void ui_system::layout_scroll_lists() {
    // A layout depends on which items are active; with nothing changed it would place them
    // where they are.
    if (laid_out_ && laid_out_at_ == world_.activation_changes()) return;
    laid_out_ = true;
    laid_out_at_ = world_.activation_changes();
    for (ui_scroll_list* l : scroll_lists_)
        if (under_canvas(l->object())) l->layout();
}

} // namespace bl
