#pragma once
// The subscriptions a component holds: each one is added to its listener list through the
// holder, which remembers it and takes it out again, by the list's own removal rule, when
// the holder is cleared. Every component has two holders that the runtime clears for it
// (component.h): one right after its on_disable, one right after its on_destroy, so a
// subscriber writes no mirrored removal block.
//
//   void Police::on_enable() {
//       game->Add_Fixed_Update_Listener(bl::callback::bind<&Police::FixedTick>(this), while_enabled());
//   }
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/listener_list.h"

namespace bl {

class subscriptions {
public:
    subscriptions() = default;
    subscriptions(const subscriptions&) = delete;
    subscriptions& operator=(const subscriptions&) = delete;
    // Dropping the holder removes nothing: at the world's teardown the lists may be gone
    // already, and no hook runs then.
    ~subscriptions() = default;

    template <class Callback> void add(listener_list<Callback>& list, Callback c) {
        list.add(c);
        held_.push_back(std::make_unique<held_in<Callback>>(list, c));
    }

    // Removes every subscription held, in the order they were added, and forgets them.
    void clear() {
        std::vector<std::unique_ptr<held>> all = std::exchange(held_, {});
        for (const auto& h : all) h->remove();
    }

    bool empty() const { return held_.empty(); }

private:
    struct held {
        virtual ~held() = default;
        virtual void remove() = 0;
    };
    template <class Callback> struct held_in final : held {
        held_in(listener_list<Callback>& l, Callback c) : list(l), callback(c) {}
        void remove() override { list.remove(callback); }
        listener_list<Callback>& list;
        Callback callback;
    };

    std::vector<std::unique_ptr<held>> held_;
};

} // namespace bl
