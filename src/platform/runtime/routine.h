#pragma once
// Routines: work that waits. A routine is an explicit state machine hosted by a component;
// each step returns what it waits for next. Its first step runs inside the call that starts
// it. The runtime ends a routine when its host is disabled or destroyed.
#include <memory>
#include <utility>

#include "platform/runtime/callback.h"

namespace bl {

// An asynchronous operation of the runtime (a scene load or unload).
struct async_op {
    bool done = false;
    bool failed = false;
};

struct wait {
    enum class kind { done, seconds, physics_step, operation };
    kind what = kind::done;
    double seconds = 0;
    std::shared_ptr<const async_op> op;

    static wait finished() { return {}; }
    // Seconds of game time.
    static wait for_seconds(double s) { return {kind::seconds, s, nullptr}; }
    // The next fixed physics step, however many frames come first.
    static wait next_physics_step() { return {kind::physics_step, 0, nullptr}; }
    static wait until(std::shared_ptr<const async_op> o) { return {kind::operation, 0, std::move(o)}; }
};

class routine {
public:
    virtual ~routine() = default;
    virtual wait step() = 0;
};

// A routine whose steps are a callable keeping its own state (a small state machine):
//   make_routine([this, stage = 0]() mutable -> bl::wait { ... });
template <class F> class function_routine final : public routine {
public:
    explicit function_routine(F f) : f_(std::move(f)) {}
    wait step() override { return f_(); }

private:
    F f_;
};

template <class F> std::unique_ptr<routine> make_routine(F f) {
    return std::make_unique<function_routine<F>>(std::move(f));
}

// A routine that waits once and then makes one call: the game's deferred calls. Hosted by
// the component the call concerns, it is dropped with that host's other routines, so
// nothing is called on a host that has gone.
inline std::unique_ptr<routine> call_after(wait first, callback action) {
    return make_routine([first = std::move(first), action, waited = false]() mutable -> wait {
        if (!waited) {
            waited = true;
            return first;
        }
        action.invoke_if_set();
        return wait::finished();
    });
}

} // namespace bl
