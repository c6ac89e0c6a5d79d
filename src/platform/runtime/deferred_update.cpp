#include "platform/runtime/deferred_update.h"

#include <algorithm>

#include "platform/runtime/world.h"

namespace bl {

void deferred_update::update() {
    serial_ = owner_world().pass_at_;
    step(time().delta);
    // Two deferring on one object would replay out of turn with each other: the second
    // keeps stepping, and its reads settle the first one in order.
    if (object().watchers_below_ != 0 || object().deferred_) return;
    owe_after(time().frame);
    has_update_ = false; // the world drops it from the update list after this pass
}

void deferred_update::on_enable() {
    if (has_update_) return; // still in the update list: nothing was deferred
    // Back from a pause: what it owed from before is paid, and from now on it owes again.
    settle();
    world& w = owner_world();
    owe_after(w.updates_done(serial_));
    if (object().watchers_below_ != 0) w.resume_updates(*this);
}

void deferred_update::owe_after(std::int64_t settled_frame) {
    settled_through_ = settled_frame;
    owed_through_ = std::numeric_limits<std::int64_t>::max();
    defers_ = true;
    object().deferred_ = true;
    owner_world().list_deferred(*this);
}

void deferred_update::on_disable() {
    // No step runs while disabled; what is owed stays owed until someone looks.
    if (defers_) owed_through_ = std::min(owed_through_, owner_world().updates_done(serial_));
}

bool deferred_update::settle_owed() {
    settle();
    return defers_;
}

void deferred_update::watched_below() {
    if (defers_ && is_enabled()) owner_world().resume_updates(*this);
}

void deferred_update::settle() {
    if (!defers_) return;
    const std::int64_t through = std::min(owner_world().updates_done(serial_), owed_through_);
    if (through > settled_through_) {
        const std::int64_t after = settled_through_;
        settled_through_ = through; // the steps' own reads of the transform find nothing owed
        owner_world().each_frame_delta(after, through, [this](float delta, std::int64_t frames) {
            for (std::int64_t i = 0; i < frames; ++i) step(delta);
        });
    }
    // Disabled and paid up: nothing more is owed.
    if (owed_through_ <= settled_through_) defers_ = false;
}

} // namespace bl
