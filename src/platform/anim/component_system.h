#pragma once
// A world system that advances every component of one type in the frame's late step:
// animation controllers and particle effects. A component joins its world's system when it
// is created and leaves when it is destroyed; its advance(delta) decides for itself whether
// it has anything to do (a hidden one mostly has not).
//
//   world.add_system<bl::animator_system>();
//   world.add_system<bl::particle_system>();
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/object.h"
#include "platform/runtime/world.h"
#include "platform/services/debug_log.h"

namespace bl {

template <class T> class component_system final : public world_system {
public:
    // In creation order.
    const std::vector<T*>& members() const { return members_; }

    void late_step(float delta) override {
        for (T* c : members_) c->advance(delta);
    }

    // From the component's awake: a world without this system gets one log line, since the
    // component would never move on.
    static void join(T& c, std::string_view system_name) {
        if (auto* s = c.owner_world().template find_system<component_system>())
            s->members_.push_back(&c);
        else
            debug_log(c.object().path() + ": the world has no " + std::string(system_name) + ", so this will not advance");
    }
    // From the component's on_destroy.
    static void leave(T& c) {
        if (auto* s = c.owner_world().template find_system<component_system>()) std::erase(s->members_, &c);
    }

private:
    std::vector<T*> members_;
};

} // namespace bl
