#pragma once
// A component whose per-frame work changes nothing but its own object's local transform (a
// spinning coin, a radar's dish) and that nobody needs to see every frame: after a frame's
// step it leaves the update list and owes its frames instead. Whatever then reads or writes
// the object's transform, or the world transform of anything below it (the renderer, the
// physics, a test, another component), first gets the owed frames replayed: the same steps,
// in frame order, each with its own frame's delta, so the object is bit for bit where
// updating every frame would have left it. A long course's far coins then cost a frame
// nothing.
//
// The world counts a frame as owed once its update pass has gone past the component's place
// in the update order (the order of awakening), so a read in the middle of a pass sees what
// it would have seen. While a component below watches the transform (a collider, which the
// physics places from it every step), the steps run every frame as usual.
//
//   class Spinner : public bl::deferred_update {
//       void step(float delta) override { object().set_local_euler(object().local_euler() + rate * delta); }
//   };
#include <cstdint>
#include <limits>

#include "platform/runtime/component.h"

namespace bl {

class deferred_update : public component {
protected:
    // One frame's work, with that frame's game-time delta.
    virtual void step(float delta) = 0;

    void update() final;
    void on_enable() override;
    void on_disable() override;

private:
    friend class world;

    bool settle_owed() override;
    void watched_below() override;
    // From now on it owes every frame after `settled_frame`.
    void owe_after(std::int64_t settled_frame);
    void settle();

    // The flags first, in the word the component's own flags begin.
    bool defers_ = false;   // it owes frames, or may
    bool listed_ = false;   // in the world's list of those that may owe
    bool resuming_ = false; // it asked to be updated every frame again
    std::uint64_t serial_ = 0;         // its place in the update order, from its first update
    std::int64_t settled_through_ = 0; // the last frame whose step is applied
    // While disabled, the frames after this one owe nothing.
    std::int64_t owed_through_ = std::numeric_limits<std::int64_t>::max();
};

} // namespace bl
