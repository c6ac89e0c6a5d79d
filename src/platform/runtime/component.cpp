#include "platform/runtime/component.h"

#include "platform/runtime/world.h"

namespace bl {

component_kind next_component_kind() {
    static component_kind last = 0;
    return ++last;
}

world& component::owner_world() const { return *object_->owner_world(); }

const clock& component::time() const { return owner_world().time(); }

subscriptions& component::until_disabled() { return owner_world().held_for(*this).until_disabled; }

subscriptions& component::until_destroyed() { return owner_world().held_for(*this).until_destroyed; }

void component::watch_transform(bool on) {
    if (watches_transform_ == on) return;
    watches_transform_ = on;
    for (game_object* o = object_; o; o = o->parent_) {
        if (on) ++o->watchers_below_;
        else --o->watchers_below_;
        // What a deferred update does to the object must now be seen every frame.
        if (on && o->deferred_)
            for (component& c : o->components_) c.watched_below();
    }
}

void component::start_routine(std::unique_ptr<routine> r) {
    // Allowed from awake on (before on_enable), as long as the object is active.
    if (dead_ || !object_->active_in_hierarchy()) return;
    owner_world().start_routine(*this, std::move(r));
}

} // namespace bl
