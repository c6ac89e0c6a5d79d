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
        auto h = std::make_unique<held_in<Callback>>(list, c);
        h->older = std::move(newest_);
        newest_ = std::move(h);
    }

    // Removes every subscription held, in the order they were added, and forgets them.
    void clear() {
        std::unique_ptr<held> all = std::exchange(newest_, nullptr);
        // Oldest first: turn the chain around.
        std::unique_ptr<held> oldest;
        while (all) {
            std::unique_ptr<held> next = std::move(all->older);
            all->older = std::move(oldest);
            oldest = std::move(all);
            all = std::move(next);
        }
        for (held* h = oldest.get(); h; h = h->older.get()) h->remove();
    }

    bool empty() const { return !newest_; }

private:
    // A chain from the newest subscription to the oldest: one pointer in every component,
    // most of which hold none.
    struct held {
        virtual ~held() = default;
        virtual void remove() = 0;
        std::unique_ptr<held> older;
    };
    template <class Callback> struct held_in final : held {
        held_in(listener_list<Callback>& l, Callback c) : list(l), callback(c) {}
        void remove() override { list.remove(callback); }
        listener_list<Callback>& list;
        Callback callback;
    };

    std::unique_ptr<held> newest_;
};

} // namespace bl
