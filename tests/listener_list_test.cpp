// Listener lists and the subscriptions a component holds: each rule a list is made with, and
// the holders the runtime clears after on_disable and on_destroy.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/runtime/runtime.h"

namespace {

using bl::callback;
using list = bl::listener_list<callback>;

// Listeners that write their name when called; `a` may also change the list as it runs.
struct listeners {
    std::string calls;
    list* changed = nullptr; // the list `a` changes during a pass, when set
    bool a_removes_itself = false;
    bool a_adds_c = false;

    void a() {
        calls += "a";
        if (a_removes_itself) changed->remove(cb_a());
        if (a_adds_c) changed->add(cb_c());
    }
    void b() { calls += "b"; }
    void c() { calls += "c"; }
    callback cb_a() { return callback::bind<&listeners::a>(this); }
    callback cb_b() { return callback::bind<&listeners::b>(this); }
    callback cb_c() { return callback::bind<&listeners::c>(this); }
};

constexpr bl::listener_rules rules(bl::on_duplicate d, bl::on_remove r = bl::on_remove::first_equal,
                                   bl::on_pass p = bl::on_pass::live_list) {
    return {d, r, p};
}

TEST(ListenerList, ADuplicateStandsTwiceOrIsIgnored) {
    for (const auto& [duplicates, expected] :
         {std::pair{bl::on_duplicate::keep, "aab"}, std::pair{bl::on_duplicate::ignore, "ab"}}) {
        listeners l;
        list events(rules(duplicates));
        events.add(l.cb_a());
        events.add(l.cb_a());
        events.add(l.cb_b());
        events.call();
        EXPECT_EQ(l.calls, expected);
    }
}

TEST(ListenerList, RemovalTakesOutTheFirstOrTheLastEqualCallback) {
    for (const auto& [removal, expected] :
         {std::pair{bl::on_remove::first_equal, "ba"}, std::pair{bl::on_remove::last_equal, "ab"}}) {
        listeners l;
        list events(rules(bl::on_duplicate::keep, removal));
        events.add(l.cb_a());
        events.add(l.cb_b());
        events.add(l.cb_a());
        events.remove(l.cb_a()); // a fresh callback, equal to the added ones
        events.remove(l.cb_c()); // not in the list: nothing
        events.call();
        EXPECT_EQ(l.calls, expected);
    }
}

TEST(ListenerList, ALivePassSeesChangesAtOnceASnapshotFromTheNextPass) {
    // a removes itself (b shifts into its slot) and adds c, during the first pass.
    for (const auto& [pass, first, second] :
         {std::tuple{bl::on_pass::live_list, "ac", "bc"}, std::tuple{bl::on_pass::snapshot, "ab", "bc"}}) {
        listeners l;
        list events(rules(bl::on_duplicate::keep, bl::on_remove::first_equal, pass));
        l.changed = &events;
        l.a_removes_itself = l.a_adds_c = true;
        events.add(l.cb_a());
        events.add(l.cb_b());
        events.call();
        EXPECT_EQ(l.calls, first);
        l.calls.clear();
        events.call();
        EXPECT_EQ(l.calls, second);
    }
}

TEST(ListenerList, UnsetCallbacksAreSkippedAndArgumentsPassedOn) {
    struct taker {
        std::vector<bl::vec2> got;
        void take(bl::vec2 v) { got.push_back(v); }
    } t;
    bl::listener_list<bl::callback1<bl::vec2>> moves(
        {bl::on_duplicate::keep, bl::on_remove::first_equal, bl::on_pass::live_list});
    moves.add({});
    moves.add(bl::callback1<bl::vec2>::bind<&taker::take>(&t));
    moves.call(bl::vec2{3, -4});
    EXPECT_EQ(t.got, (std::vector<bl::vec2>{{3, -4}}));
}

// ---------------------------------------------------------------- held subscriptions

struct lists {
    list enabled{rules(bl::on_duplicate::keep)};
    list alive{rules(bl::on_duplicate::keep)};
};

// Subscribes while enabled and for its whole life, and writes no removal of its own.
class subscriber : public bl::component {
public:
    explicit subscriber(lists& to) : to_(to) {}
    int heard = 0;
    void hear() { ++heard; }

protected:
    void awake() override { until_destroyed().add(to_.alive, callback::bind<&subscriber::hear>(this)); }
    void on_enable() override { until_disabled().add(to_.enabled, callback::bind<&subscriber::hear>(this)); }

private:
    lists& to_;
};

bl::scene& main_scene_with(bl::world& w, std::unique_ptr<bl::game_object> root) {
    auto s = std::make_unique<bl::scene>("main");
    s->add_root(std::move(root));
    return w.load_main_scene(std::move(s));
}

TEST(Subscriptions, RemovedAfterDisableAndAfterDestroy) {
    lists to;
    bl::world w;
    auto root = std::make_unique<bl::game_object>("Subscriber");
    root->add_component<subscriber>(to);
    bl::game_object& o = *main_scene_with(w, std::move(root)).find_root("Subscriber");
    EXPECT_EQ(to.enabled.size(), 1u);
    EXPECT_EQ(to.alive.size(), 1u);

    o.set_active(false);
    EXPECT_EQ(to.enabled.size(), 0u);
    EXPECT_EQ(to.alive.size(), 1u);
    o.set_active(true); // enabled again: subscribed again, once
    EXPECT_EQ(to.enabled.size(), 1u);
    EXPECT_EQ(to.alive.size(), 1u);

    w.destroy(o);
    EXPECT_EQ(to.enabled.size(), 0u);
    EXPECT_EQ(to.alive.size(), 1u); // until the end of the frame's destruction
    w.frame(1.0f / 60);
    EXPECT_EQ(to.alive.size(), 0u);
}

TEST(Subscriptions, TheWorldsTeardownLeavesListsAlone) {
    // The lists go first; the world's teardown runs no hooks and must not reach them.
    auto to = std::make_unique<lists>();
    bl::world w;
    auto root = std::make_unique<bl::game_object>("Subscriber");
    root->add_component<subscriber>(*to);
    main_scene_with(w, std::move(root));
    to.reset();
}

} // namespace
