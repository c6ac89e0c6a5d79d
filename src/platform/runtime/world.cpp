#include "platform/runtime/world.h"

#include <algorithm>
#include <cstring>

#include "platform/runtime/deferred_update.h"
#include "platform/services/debug_log.h"
#include "platform/services/printable_text.h"

namespace bl {

namespace {
// Timed waits end when the game clock has reached their wake time; this slack absorbs the
// rounding of summing frame steps, so a 0.1 s wait at 60 frames per second takes 6 frames.
constexpr double wake_slack = 1e-6;
// The frame deltas kept for deferred updates: past this many runs of them (a window's wall
// clock makes one a frame), everything owed is settled and the log starts again.
constexpr std::size_t most_delta_runs = 4096;
} // namespace

bool is_identifier(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

world::world(world_config config) : config_(config), random_(config.seed) { clock_.fixed_delta = config.fixed_delta; }

world::~world() {
    // Tear down without running hooks: the game has no shutdown sequence, and components
    // must not reach into a half-destroyed world.
    routines_.clear();
    starting_.clear();
    updating_.clear();
    fixed_updating_.clear();
    deferred_.clear();
    resuming_.clear();
    scenes_.clear();
}

// ---------------------------------------------------------------- activation

void world::joined(game_object& object) {
    ++joins_;
    refresh_activation(object);
}

void world::refresh_activation(game_object& object) {
    const game_object* parent = object.parent_;
    const bool parent_active = parent ? parent->active_in_hierarchy_ : true;
    std::vector<component*> on, off;
    collect_changes(object, parent_active, on, off);
    disable_all(off);
    enable_all(on);
}

void world::collect_changes(game_object& object, bool parent_active, std::vector<component*>& on,
                            std::vector<component*>& off) {
    const bool now = parent_active && object.active_self_ && !object.destroying_;
    if (now == object.active_in_hierarchy_) return; // the subtree below keeps its state too
    object.active_in_hierarchy_ = now;
    ++activation_changes_;
    for (component& c : object.components_) (now ? on : off).push_back(&c);
    for (game_object& child : object.children_) collect_changes(child, now, on, off);
}

// A built scene enters the world: one walk gives every object its scene, notes the first
// object of each tag, and lists the components of the active ones, which are then created
// as one batch so that creation priorities hold across objects.
void world::join_scene(scene& s) {
    s.world_ = this;
    s.first_tagged_.clear();
    joining_batch batch;
    for (int i = 0; i < s.root_count(); ++i) collect_joining(*s.root(i), s, true, batch);
    s.tags_noted_at_ = structure_changes();
    make_room(starting_, batch.on.size());
    make_room(updating_, batch.on.size());
    make_room(fixed_updating_, batch.on.size());
    if (!batch.in_creation_order) put_in_creation_order(batch.on);
    enable_in_order(batch.on);
}

// The lists of awoken components take a whole scene's room at once instead of growing (and
// being copied) a component at a time, with as much again for what joins right after (the
// level's start shows its screens). Room never written costs no memory, and each list gives
// back what it does not use after its first pass.
template <class Entry> void world::make_room(std::vector<Entry>& list, std::size_t joining) {
    list.reserve(list.size() + 2 * joining);
}

// As collect_changes for a tree that was in no world (none of it active yet), and on through
// the inactive parts too, since each object must learn its scene. Whether the batch is in
// creation order is seen on the way, while each component is at hand, rather than in
// another pass over a level's hundred thousand.
void world::collect_joining(game_object& object, scene& s, bool parent_active, joining_batch& batch) {
    object.scene_ = &s;
    if (!object.tag.empty()) s.note_tag(object);
    const bool now = parent_active && object.active_self_ && !object.destroying_;
    if (now && !object.active_in_hierarchy_) {
        object.active_in_hierarchy_ = true;
        ++activation_changes_;
        for (component& c : object.components_) {
            const int priority = c.creation_priority();
            batch.in_creation_order = batch.in_creation_order && priority <= batch.last_priority;
            batch.last_priority = priority;
            batch.on.push_back(&c);
        }
    }
    for (game_object& child : object.children_) collect_joining(child, s, now, batch);
}

namespace {
bool created_first(const component* a, const component* b) { return a->creation_priority() > b->creation_priority(); }
} // namespace

// Hierarchy order, except that a higher creation priority goes first (a level's thousands of
// components mostly share one, and are then in order already).
void world::put_in_creation_order(std::vector<component*>& on) { std::stable_sort(on.begin(), on.end(), created_first); }

void world::enable_all(std::vector<component*>& on) {
    if (!std::is_sorted(on.begin(), on.end(), created_first)) put_in_creation_order(on);
    enable_in_order(on);
}

void world::enable_in_order(const std::vector<component*>& on) {
    // Each was on an active object when listed. An earlier hook may have deactivated or
    // destroyed one's object meanwhile; while no object has changed its state since, none has,
    // and a level's hundred thousand objects are not looked at again.
    const std::uint64_t listed_at = activation_changes_;
    const auto still_active = [&](const component* c) {
        return activation_changes_ == listed_at || c->object_->active_in_hierarchy_;
    };
    for (component* c : on) {
        if (c->enabled_ || c->dead_ || !still_active(c)) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            starting_.push_back(c);
            updating_.push_back({c, ++awakened_});
            fixed_updating_.push_back(c);
            c->awake();
            if (!still_active(c)) continue;
        }
        c->enabled_ = true;
        c->on_enable();
    }
}

void world::disable_all(const std::vector<component*>& off) {
    for (component* c : off) {
        if (!c->enabled_) continue;
        c->enabled_ = false;
        cancel_routines(*c);
        c->on_disable();
        drop_until_disabled(*c);
    }
}

// ---------------------------------------------------------------- subscriptions

world::held_subscriptions& world::held_for(component& c) {
    c.subscribed_ = true;
    return held_[&c];
}

void world::drop_until_disabled(component& c) {
    if (c.subscribed_) held_[&c].until_disabled.clear();
}

// The last of its subscriptions go, and so does its entry: another component may be made
// at the same address later.
void world::drop_until_destroyed(component& c) {
    if (!c.subscribed_) return;
    auto it = held_.find(&c);
    it->second.until_destroyed.clear();
    held_.erase(it);
    c.subscribed_ = false;
}

// ---------------------------------------------------------------- routines

void world::start_routine(component& host, std::unique_ptr<routine> r) {
    routines_.push_back(std::make_unique<routine_entry>(routine_entry{&host, std::move(r), {}}));
    run_step(*routines_.back());
}

void world::run_step(routine_entry& e) {
    wait next = e.body->step();
    if (!e.alive) return; // the step disabled its own host
    if (next.what == wait::kind::done) {
        e.alive = false;
        return;
    }
    e.next = std::move(next);
    e.frame_requested = clock_.frame;
    e.step_requested = clock_.physics_step;
    e.wake_time = clock_.game_time + e.next.seconds;
}

void world::cancel_routines(const component& host) {
    for (auto& e : routines_)
        if (e->host == &host) e->alive = false;
}

template <class Ready> void world::resume_routines(Ready ready) {
    // Routines started during this pass wait for the next one.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        routine_entry& e = *routines_[i];
        if (e.alive && ready(e)) run_step(e);
    }
    std::erase_if(routines_, [](const std::unique_ptr<routine_entry>& e) { return !e->alive; });
}

// ---------------------------------------------------------------- scenes

scene& world::load_main_scene(std::unique_ptr<scene> s) {
    scene& ref = *s;
    scenes_.push_back(std::move(s));
    main_scene_ = &ref;
    join_scene(ref);
    return ref;
}

std::shared_ptr<const async_op> world::load_scene_additive(std::string_view name) {
    if (!is_identifier(name)) {
        fail_run("Cannot load scene " + quoted_printable(name) + ": scene names are letters, digits and '_' only");
        return nullptr;
    }
    auto op = std::make_shared<async_op>();
    loads_.push_back({std::string(name), op, clock_.frame});
    return op;
}

std::shared_ptr<const async_op> world::unload_scene(scene& s) {
    auto op = std::make_shared<async_op>();
    unloads_.push_back({&s, op, clock_.frame});
    return op;
}

void world::fail_run(std::string line) {
    debug_log(line);
    if (run_failure_.empty()) run_failure_ = std::move(line);
}

void world::add_scene_loaded_listener(callback1<scene*> cb) { scene_loaded_listeners_.add(cb); }

void world::remove_scene_loaded_listener(callback1<scene*> cb) { scene_loaded_listeners_.remove(cb); }

void world::complete_scene_operations() {
    // Unloads first, so the previous level's components have removed their listeners
    // before the next level's are created.
    std::vector<pending_unload> unloads;
    std::erase_if(unloads_, [&](pending_unload& u) {
        if (u.frame_requested >= clock_.frame) return false;
        unloads.push_back(std::move(u));
        return true;
    });
    for (auto& u : unloads) {
        scene* s = u.target;
        const bool present = std::any_of(scenes_.begin(), scenes_.end(), [&](auto& p) { return p.get() == s; });
        if (present && s != main_scene_ && !s->unloading_) {
            s->unloading_ = true;
            for (int i = 0; i < s->root_count(); ++i) destroy(*s->root(i));
        }
    }
    // The unloaded scenes are gone, their components' on_destroy run, before any scene
    // loads: a component that leaves its listener lists only at destruction is never
    // called for the scene that replaces its own.
    remove_destroyed();
    for (auto& u : unloads) u.op->done = true;
    std::erase_if(scenes_, [](const std::unique_ptr<scene>& s) { return s->unloading_; });

    std::vector<pending_load> loads;
    std::erase_if(loads_, [&](pending_load& l) {
        if (l.frame_requested >= clock_.frame) return false;
        loads.push_back(std::move(l));
        return true;
    });
    for (auto& l : loads) {
        std::string error;
        std::unique_ptr<scene> s = source_ ? source_->build_scene(l.name, error) : nullptr;
        if (!s) {
            fail_run(error.empty() ? "Cannot load scene \"" + l.name + "\": no scene source" : error);
            l.op->failed = true;
            l.op->done = true;
            continue;
        }
        scene& ref = *s;
        scenes_.push_back(std::move(s));
        join_scene(ref);
        l.op->done = true;
        scene_loaded_listeners_.call(&ref);
    }

    remove_destroyed();
}

// ---------------------------------------------------------------- objects

game_object* world::instantiate(const object_template& t, game_object& parent, vec3 world_position,
                                vec3 world_euler) {
    std::unique_ptr<game_object> object = t.build();
    game_object* raw = object.get();
    raw->parent_ = &parent; // so the world placement below is relative to the parent
    raw->set_world_position(world_position);
    raw->set_world_rotation(rotation_from_euler(world_euler));
    raw->parent_ = nullptr;
    parent.add_child(std::move(object));
    return raw;
}

void world::mark_destroying(game_object& o) {
    o.destroying_ = true;
    for (game_object& child : o.children()) mark_destroying(child);
}

void world::destroy(game_object& object) {
    if (object.destroying_) return;
    mark_destroying(object);
    refresh_activation(object);
    destroy_queue_.push_back(&object);
}

static void collect_components(game_object& o, std::vector<component*>& out) {
    for (component& c : o.components()) out.push_back(&c);
    for (game_object& child : o.children()) collect_components(child, out);
}

void world::remove_destroyed() {
    if (destroy_queue_.empty()) return;
    // First every on_destroy (a hook may destroy more objects: they join this pass), then
    // free the memory, so no hook sees an object freed earlier in the same pass.
    for (size_t i = 0; i < destroy_queue_.size(); ++i) {
        std::vector<component*> comps;
        collect_components(*destroy_queue_[i], comps);
        for (component* c : comps) {
            if (!c->awoken_ || c->dead_) continue;
            c->dead_ = true;
            cancel_routines(*c);
            c->on_destroy();
            drop_until_destroyed(*c);
        }
    }
    auto dead = [](const component* c) { return c->dead_; };
    std::erase_if(starting_, dead);
    std::erase_if(updating_, [](const updater& u) { return u.c->dead_; });
    std::erase_if(fixed_updating_, dead);
    std::erase_if(deferred_, dead);
    std::erase_if(resuming_, dead);
    std::vector<game_object*> queue;
    queue.swap(destroy_queue_);
    ++removals_;
    // A child queued before its parent is freed first; a child queued after its parent
    // was ignored by destroy(), so every entry is still valid when it is reached.
    for (game_object* o : queue) {
        if (game_object* p = o->parent_) {
            p->children_.erase(o);
        } else if (o->scene_) {
            o->scene_->remove_root(o);
        }
    }
    std::erase_if(routines_, [](const std::unique_ptr<routine_entry>& e) { return !e->alive; });
}

namespace {

// Where an object stands: its scene's place in the world, then its place among the roots
// and the children on the way down.
std::vector<int> place_of(const world& w, const game_object& o) {
    std::vector<int> place;
    const game_object* at = &o;
    for (; at->parent(); at = at->parent()) {
        const auto& siblings = at->parent()->children();
        const auto it = std::find_if(siblings.begin(), siblings.end(), [at](const game_object& c) { return &c == at; });
        place.push_back(static_cast<int>(std::distance(siblings.begin(), it)));
    }
    const scene& s = *at->owner_scene();
    int r = 0;
    while (s.root(r) != at) ++r;
    place.push_back(r);
    int index = 0;
    while (w.scene_at(index) != &s) ++index;
    place.push_back(index);
    std::reverse(place.begin(), place.end());
    return place;
}

} // namespace

bool world::comes_before(const game_object& a, const game_object& b) const { return place_of(*this, a) < place_of(*this, b); }

// ---------------------------------------------------------------- rolls

void world::join_roll(component_kind kind, component& member, std::size_t& place) {
    if (kind >= rolls_.size()) rolls_.resize(kind + 1u);
    std::vector<roll_entry>& roll = rolls_[kind];
    place = roll.size();
    roll.push_back({&member, &place});
}

// The last member takes the leaver's place, so leaving costs the same on any roll.
void world::leave_roll(component_kind kind, std::size_t place) {
    std::vector<roll_entry>& roll = rolls_[kind];
    roll[place] = roll.back();
    *roll[place].place = place;
    roll.pop_back();
}

// ---------------------------------------------------------------- deferred updates

std::int64_t world::updates_done(std::uint64_t serial) const {
    if (!in_update_pass_) return updated_frame_;
    // Those that joined after the pass began have nothing to do in it.
    const bool passed = serial < pass_at_ || serial >= pass_end_;
    return passed ? clock_.frame : clock_.frame - 1;
}

void world::log_delta() {
    if (deltas_.size() >= most_delta_runs) settle_all_deferred();
    // The same bits, -0 and NaN included: replays must add exactly what was added.
    const bool same = !deltas_.empty() && std::memcmp(&deltas_.back().delta, &clock_.delta, sizeof(float)) == 0;
    if (!same) deltas_.push_back({clock_.frame, clock_.delta});
}

void world::settle_all_deferred() {
    // Between frames: everything is settled through the last one, so no earlier delta is needed.
    for (deferred_update* d : deferred_) d->settle();
    std::erase_if(deferred_, [](deferred_update* d) {
        d->listed_ = d->defers_;
        return !d->defers_;
    });
    deltas_.erase(deltas_.begin(), deltas_.end() - 1);
}

void world::list_deferred(deferred_update& d) {
    if (d.listed_) return;
    d.listed_ = true;
    deferred_.push_back(&d);
}

void world::resume_updates(deferred_update& d) {
    if (d.resuming_) return;
    d.resuming_ = true;
    resuming_.push_back(&d);
}

void world::take_back_resumed() {
    // Between frames, so no pass is walking the update list: each goes back to its place in
    // the update order, with what it owed paid.
    for (deferred_update* d : resuming_) {
        d->resuming_ = false;
        if (!d->enabled_ || d->has_update_) continue;
        d->settle();
        d->defers_ = false;
        d->has_update_ = true;
        const auto at = std::upper_bound(updating_.begin(), updating_.end(), d->serial_,
                                         [](std::uint64_t serial, const updater& u) { return serial < u.serial; });
        updating_.insert(at, {d, d->serial_});
    }
    resuming_.clear();
}

// ---------------------------------------------------------------- the frame

// Calls `hook` on the first `count` components of the list that are enabled and started,
// then drops those whose hook turned out to be the empty one (`has` went false).
template <class Entry, class Hook, class Has>
void world::call_each(std::vector<Entry>& list, size_t count, Hook hook, Has has) {
    bool dropped = false;
    for (size_t i = 0; i < count; ++i) {
        const Entry e = list[i];
        const component& c = subject(e);
        if (!c.enabled_ || !c.started_) continue;
        hook(e);
        dropped = dropped || !has(c);
    }
    if (!dropped) return;
    std::erase_if(list, [has](const Entry& e) { return !has(subject(e)); });
    give_back_room(list);
}

// Most components have neither hook, and all start at once: after a level's first frame the
// lists are short, and a long level's worth of room is handed back.
template <class Entry> void world::give_back_room(std::vector<Entry>& list) {
    if (list.capacity() > 2 * list.size() + 64) list.shrink_to_fit();
}

void world::physics_step() {
    ++clock_.physics_step;
    call_each(fixed_updating_, fixed_updating_.size(), [](component* c) { c->fixed_update(); },
              [](const component& c) { return c.has_fixed_update_; });
    for (auto& s : systems_) s->physics_step(clock_.fixed_delta);
    resume_routines([this](const routine_entry& e) {
        return e.next.what == wait::kind::physics_step && e.step_requested < clock_.physics_step;
    });
}

void world::update_components() {
    // Components awoken during this pass wait for the next frame.
    const size_t starting = starting_.size();
    const size_t updating = updating_.size();
    in_update_pass_ = true;
    pass_at_ = 0;
    pass_end_ = awakened_ + 1;
    for (size_t i = 0; i < starting; ++i) {
        component* c = starting_[i];
        if (c->enabled_ && !c->started_) {
            c->started_ = true;
            c->start();
        }
    }
    if (std::erase_if(starting_, [](const component* c) { return c->started_; }) > 0) give_back_room(starting_);
    call_each(
        updating_, updating,
        [this](const updater& u) {
            pass_at_ = u.serial;
            u.c->update();
        },
        [](const component& c) { return c.has_update_; });
    in_update_pass_ = false;
    updated_frame_ = clock_.frame;
}

void world::frame(float delta, float real_delta) {
    ++clock_.frame;
    clock_.unscaled_delta = delta;
    clock_.delta = delta * clock_.time_scale;
    clock_.game_time += clock_.delta;
    clock_.real_time += real_delta;
    log_delta();
    take_back_resumed();

    for (auto& s : systems_) s->input_step();

    accumulator_ += clock_.delta;
    int steps = 0;
    while (accumulator_ + wake_slack >= clock_.fixed_delta && steps < config_.max_physics_steps) {
        accumulator_ -= clock_.fixed_delta;
        ++steps;
        physics_step();
    }
    if (steps == config_.max_physics_steps && accumulator_ > clock_.fixed_delta) accumulator_ = 0;

    update_components();

    resume_routines([this](const routine_entry& e) {
        switch (e.next.what) {
        case wait::kind::seconds: return e.frame_requested < clock_.frame && clock_.game_time + wake_slack >= e.wake_time;
        case wait::kind::operation: return e.next.op->done;
        default: return false;
        }
    });
    for (auto& s : systems_) s->late_step(clock_.delta);

    complete_scene_operations();
}

} // namespace bl
