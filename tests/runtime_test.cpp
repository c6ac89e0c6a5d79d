// The runtime's contract: hook order, deferred creation, end-of-frame destruction,
// routines and their hosts, clocks and the fixed step, scene operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/object_pool.h"
#include "platform/runtime/runtime.h"
#include "platform/services/debug_log.h"

namespace {

using bl::game_object;
using bl::vec3;

std::vector<std::string> g_events;

// Records every hook it receives as "<object>.<hook>".
class recorder : public bl::component {
public:
    explicit recorder(int priority = 0) : priority_(priority) {}
    int creation_priority() const override { return priority_; }
    int updates = 0, fixed_updates = 0;

protected:
    void log(const char* hook) { g_events.push_back(object().name + "." + hook); }
    void awake() override { log("awake"); }
    void on_enable() override { log("on_enable"); }
    void start() override { log("start"); }
    void update() override { ++updates; }
    void fixed_update() override { ++fixed_updates; }
    void on_disable() override { log("on_disable"); }
    void on_destroy() override { log("on_destroy"); }

private:
    int priority_;
};

std::unique_ptr<game_object> make(const std::string& name, bool active = true) {
    auto o = std::make_unique<game_object>(name);
    o->set_active(active);
    return o;
}

struct Runtime : ::testing::Test {
    void SetUp() override { g_events.clear(); }
    bl::world w;
    bl::scene& main_with(std::vector<std::unique_ptr<game_object>> roots) {
        auto s = std::make_unique<bl::scene>("main");
        for (auto& r : roots) s->add_root(std::move(r));
        return w.load_main_scene(std::move(s));
    }
};

TEST_F(Runtime, HooksRunInContractOrderAndPriorityGoesFirst) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("A"));
    roots[0]->add_component<recorder>();
    roots.push_back(make("Boot"));
    roots[1]->add_component<recorder>(100);
    auto& s = main_with(std::move(roots));

    EXPECT_EQ(g_events, (std::vector<std::string>{"Boot.awake", "Boot.on_enable", "A.awake", "A.on_enable"}));
    g_events.clear();
    w.frame(1.0f / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Boot.start", "A.start"})); // creation order
    g_events.clear();

    game_object* a = s.find_root("A");
    w.destroy(*a);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.on_disable"})); // disabled at once
    EXPECT_EQ(s.find_root("A"), a);                                  // removed only at the end of the frame
    w.frame(1.0f / 60);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.on_disable", "A.on_destroy"}));
    EXPECT_EQ(s.find_root("A"), nullptr);
}

TEST_F(Runtime, InactiveObjectIsCreatedOnFirstActivationOnly) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("Parent", false));
    auto* child = roots[0]->add_child(make("Child"));
    child->add_component<recorder>();
    auto& s = main_with(std::move(roots));
    EXPECT_TRUE(g_events.empty());
    EXPECT_FALSE(child->active_in_hierarchy());

    s.find_root("Parent")->set_active(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Child.awake", "Child.on_enable"}));
    s.find_root("Parent")->set_active(false);
    s.find_root("Parent")->set_active(true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"Child.awake", "Child.on_enable", "Child.on_disable", "Child.on_enable"}));
}

class marker : public bl::component {};

// The first component of a type is kept between searches, and found again after whatever
// could change it: an activation, a new object, a component added to a live object, a removal.
TEST_F(Runtime, FindFirstFollowsActivationJoinsAndRemovals) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("First", false));
    roots.push_back(make("Second"));
    auto& s = main_with(std::move(roots));
    game_object* first = s.find_root("First");
    game_object* second = s.find_root("Second");
    EXPECT_EQ(w.find_first<marker>(), nullptr);

    auto* late = second->add_component<marker>(); // joins a live object
    EXPECT_EQ(w.find_first<marker>(), late);
    auto* early = first->add_component<marker>(); // on an inactive object: not found yet
    EXPECT_EQ(w.find_first<marker>(), late);
    first->set_active(true);
    EXPECT_EQ(w.find_first<marker>(), early);
    w.find_first<recorder>(); // another type's search leaves this one's answer alone
    EXPECT_EQ(w.find_first<marker>(), early);

    w.destroy(*first);
    EXPECT_EQ(w.find_first<marker>(), late);
    w.frame(1.0f / 60);
    EXPECT_EQ(w.find_first<marker>(), late);
    auto* child = second->add_child(make("Child"));
    child->add_component<marker>();
    EXPECT_EQ(w.find_first<marker>(), late); // hierarchy order: the parent's comes first
    w.destroy(*second);
    w.frame(1.0f / 60);
    EXPECT_EQ(w.find_first<marker>(), nullptr);
}

// On its roll while enabled, as a class must be for first_on_roll to answer for it.
class rolled final : public bl::component {
protected:
    void on_enable() override { owner_world().join_roll(*this, place_); }
    void on_disable() override { owner_world().leave_roll(*this, place_); }

private:
    std::size_t place_ = 0;
};

// The roll's first member in hierarchy order is find_first's answer, whichever joined first.
TEST_F(Runtime, FirstOnRollIsTheFirstInHierarchyOrderAsFindFirstSays) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("First", false));
    roots[0]->add_child(make("Child"))->add_component<rolled>();
    roots.push_back(make("Second"));
    roots[1]->add_component<rolled>();
    auto& s = main_with(std::move(roots));
    game_object* first = s.find_root("First");
    const auto same = [&] {
        EXPECT_EQ(w.first_on_roll<rolled>(), w.find_first<rolled>());
        return w.first_on_roll<rolled>();
    };
    EXPECT_EQ(same(), s.find_root("Second")->get_component<rolled>());
    first->set_active(true); // joins the roll after Second's, comes before it
    EXPECT_EQ(same(), first->child(0)->get_component<rolled>());
    w.destroy(*s.find_root("Second"));
    w.frame(1.0f / 60);
    EXPECT_EQ(same(), first->child(0)->get_component<rolled>());
    first->set_active(false);
    EXPECT_EQ(same(), nullptr);
}

// A scene's objects learn their scene as it joins the world, those under an inactive parent
// too; the first object of a tag, active or not, is the first depth first in root order,
// before the scene joins, after, and through removals and new objects.
TEST_F(Runtime, ObjectsLearnTheirSceneOnJoiningAndTheFirstTaggedFollowsHierarchyOrder) {
    auto s = std::make_unique<bl::scene>("main");
    game_object* a = s->add_root(make("A"));
    game_object* sleeping = a->add_child(make("Sleeping", false));
    game_object* deep = sleeping->add_child(make("Deep"));
    deep->tag = "Finish";
    game_object* b = s->add_root(make("B"));
    b->tag = "Finish";
    EXPECT_EQ(s->find_tagged("Finish"), deep);
    auto& sc = w.load_main_scene(std::move(s));
    for (const game_object* o : {a, sleeping, deep, b}) EXPECT_EQ(o->owner_scene(), &sc) << o->name;
    EXPECT_EQ(sc.find_tagged("Finish"), deep);
    EXPECT_EQ(sc.find_tagged("Door"), nullptr);

    w.destroy(*sleeping);
    w.frame(1.0f / 60);
    EXPECT_EQ(sc.find_tagged("Finish"), b);
    auto door = make("Door");
    door->tag = "Door";
    game_object* added = a->add_child(std::move(door));
    EXPECT_EQ(added->owner_scene(), &sc);
    EXPECT_EQ(sc.find_tagged("Door"), added);
    EXPECT_EQ(sc.find_tagged("Finish"), b);
}

TEST_F(Runtime, NeverCreatedComponentGetsNoDestroyHook) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("Sleeper", false));
    roots[0]->add_component<recorder>();
    auto& s = main_with(std::move(roots));
    w.destroy(*s.find_root("Sleeper"));
    w.frame(0.01f);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(s.root_count(), 0);
}

// A host whose routine records the game time of each of its steps.
class timed_host : public bl::component {
public:
    std::vector<double> stamps;
    void run(std::vector<double> waits) {
        start_routine(bl::make_routine([this, waits, i = size_t(0)]() mutable -> bl::wait {
            stamps.push_back(time().game_time);
            if (i == waits.size()) return bl::wait::finished();
            return bl::wait::for_seconds(waits[i++]);
        }));
    }
};

TEST_F(Runtime, RoutinesRunFirstStepAtOnceAndEndWithTheirHost) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("Host"));
    auto* host = roots[0]->add_component<timed_host>();
    auto& s = main_with(std::move(roots));

    host->run({0.1, 0});
    EXPECT_EQ(host->stamps.size(), 1u); // first step inside the call
    for (int i = 0; i < 6; ++i) w.frame(1.0f / 60);
    ASSERT_EQ(host->stamps.size(), 2u); // 0.1 s at 60 fps: the sixth frame
    EXPECT_NEAR(host->stamps[1], 0.1, 1e-6);
    w.frame(1.0f / 60);
    EXPECT_EQ(host->stamps.size(), 3u); // a wait of 0 resumes on the next frame

    host->run({0.05});
    s.find_root("Host")->set_active(false);
    for (int i = 0; i < 10; ++i) w.frame(1.0f / 60);
    EXPECT_EQ(host->stamps.size(), 4u); // ended with its host: no second step
    s.find_root("Host")->set_active(true);
    host->run({0.05});
    w.destroy(*s.find_root("Host"));
    w.frame(1.0f / 60); // must not touch the freed host
    SUCCEED();
}

class physics_waiter : public bl::component {
public:
    int resumed = 0;
    std::int64_t frames_seen = 0;
    void run() {
        start_routine(bl::make_routine([this, first = true]() mutable -> bl::wait {
            if (first) {
                first = false;
                return bl::wait::next_physics_step();
            }
            ++resumed;
            frames_seen = time().frame;
            return bl::wait::finished();
        }));
    }
};

TEST_F(Runtime, PhysicsStepWaitSpansFramesWithoutAStep) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("Host"));
    auto* host = roots[0]->add_component<physics_waiter>();
    main_with(std::move(roots));
    host->run();
    // 5 ms frames: a 20 ms physics step comes only every fourth frame.
    for (int i = 0; i < 3; ++i) w.frame(0.005f);
    EXPECT_EQ(host->resumed, 0);
    w.frame(0.005f);
    EXPECT_EQ(host->resumed, 1);
    EXPECT_EQ(host->frames_seen, 4);
}

TEST_F(Runtime, FixedStepFollowsTimeScaleAndIsCapped) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("R"));
    auto* r = roots[0]->add_component<recorder>();
    main_with(std::move(roots));
    w.frame(0.0f); // start
    for (int i = 0; i < 60; ++i) w.frame(1.0f / 60);
    EXPECT_EQ(r->fixed_updates, 50);
    w.set_time_scale(0.5f);
    for (int i = 0; i < 60; ++i) w.frame(1.0f / 60);
    EXPECT_EQ(r->fixed_updates, 75);
    EXPECT_NEAR(w.time().game_time, 1.5, 1e-6);
    EXPECT_NEAR(w.time().real_time, 2.0, 1e-6);
    w.set_time_scale(1);
    w.frame(10.0f); // a long pause runs at most the cap
    EXPECT_EQ(r->fixed_updates, 75 + 8);
}

TEST(Transform, WorldPositionFollowsParentsAndLookAtFacesTarget) {
    game_object parent("P");
    parent.set_local_position({10, 0, 0});
    parent.set_local_euler({0, 90, 0});
    parent.set_local_scale({2, 2, 2});
    auto* child = parent.add_child(std::make_unique<game_object>("C"));
    child->set_local_position({0, 0, 1}); // local +z of a parent turned 90 degrees is world +x
    const vec3 p = child->world_position();
    EXPECT_NEAR(p.x, 12, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    child->set_world_position({10, 4, -6});
    const vec3 back = child->world_position();
    EXPECT_NEAR(back.y, 4, 1e-5);
    EXPECT_NEAR(back.z, -6, 1e-5);

    game_object eye("Eye");
    eye.set_local_position({0, 5, -10});
    eye.look_at({0, 0, 0});
    const vec3 forward = eye.world_rotation() * vec3{0, 0, 1};
    EXPECT_NEAR(forward.x, 0, 1e-5);
    EXPECT_NEAR(forward.y, -5 / std::sqrt(125.0f), 1e-5);
    EXPECT_NEAR(forward.z, 10 / std::sqrt(125.0f), 1e-5);
}

TEST(Tag, ComparesAsItsTextExactlyAndEmptyIsNone) {
    game_object a("A"), b("B");
    EXPECT_TRUE(a.tag.empty());
    EXPECT_EQ(a.tag, "");
    a.tag = "Police";
    b.tag = std::string("Pol") + "ice"; // another string with the same text
    EXPECT_EQ(a.tag, "Police");
    EXPECT_EQ(a.tag.view(), b.tag.view());
    EXPECT_EQ(a.tag.view().data(), b.tag.view().data()); // kept once
    EXPECT_NE(a.tag, "police");
    EXPECT_NE(a.tag, "Polic");
    b.tag = "";
    EXPECT_TRUE(b.tag.empty());
    EXPECT_EQ(a.tag, "Police"); // one object's tag changing leaves the other's
}

TEST(Name, KeepsAnyTextShortOrLongThroughCopiesAndJoinsOntoStrings) {
    const std::string fifteen = "Door_01_2_Panel"; // the longest kept inside the name
    const std::string sixteen = fifteen + "L";
    const std::string long_name(300, 'x');
    for (const std::string& text : {std::string(), std::string("A"), fifteen, sixteen, long_name}) {
        SCOPED_TRACE(text.size());
        game_object o(text);
        EXPECT_EQ(o.name, text);
        EXPECT_EQ(o.name.size(), text.size());
        bl::object_name copy = o.name;
        o.name = "Renamed";
        EXPECT_EQ(copy, text);
        EXPECT_EQ(o.name, "Renamed");
        o.name = copy;
        EXPECT_EQ(o.name.view(), text);
        const bl::object_name& same = copy;
        copy = same; // a name assigned to itself keeps its text
        EXPECT_EQ(copy, text);
    }
    game_object a(sixteen), b(fifteen);
    EXPECT_NE(a.name, b.name);
    EXPECT_EQ("/" + b.name + "/x", "/" + fifteen + "/x");
    EXPECT_EQ(std::string(a.name), sixteen);
}

// An element of a ring list that writes its number into `freed` when it is freed.
struct ring_node {
    ring_node(int n, std::vector<int>& log) : number(n), freed(log) {}
    ~ring_node() { freed.push_back(number); }
    int number;
    std::vector<int>& freed;
    ring_node* next = nullptr;
};
using node_ring = bl::ring_list<ring_node, &ring_node::next>;

std::vector<int> numbers_of(const node_ring& ring) {
    std::vector<int> out;
    for (const ring_node& n : ring) out.push_back(n.number);
    return out;
}

TEST(RingList, KeepsOrderThroughErasesReachesWhatAWalkAppendsAndFreesFirstToLast) {
    std::vector<int> freed;
    {
        node_ring ring;
        EXPECT_TRUE(ring.empty());
        EXPECT_EQ(ring.first(), nullptr);
        for (int i = 1; i <= 5; ++i) ring.push_back(std::make_unique<ring_node>(i, freed));
        EXPECT_EQ(numbers_of(ring), (std::vector<int>{1, 2, 3, 4, 5}));
        ring.erase(ring.first());               // the first
        ring.erase(ring.after(ring.first()));   // one in the middle
        ring.erase(ring.last());                // the last
        EXPECT_EQ(numbers_of(ring), (std::vector<int>{2, 4}));
        EXPECT_EQ(freed, (std::vector<int>{1, 3, 5}));
        ring.push_back(std::make_unique<ring_node>(6, freed)); // after an erased last
        EXPECT_EQ(numbers_of(ring), (std::vector<int>{2, 4, 6}));

        std::vector<int> walked;
        for (const ring_node& n : ring) {
            walked.push_back(n.number);
            if (n.number == 6) ring.push_back(std::make_unique<ring_node>(7, freed));
        }
        EXPECT_EQ(walked, (std::vector<int>{2, 4, 6, 7}));
        freed.clear();
    }
    EXPECT_EQ(freed, (std::vector<int>{2, 4, 6, 7}));

    node_ring one;
    one.push_back(std::make_unique<ring_node>(8, freed));
    one.erase(one.first());
    EXPECT_TRUE(one.empty());
}

class counting_source : public bl::scene_source {
public:
    std::unique_ptr<bl::scene> build_scene(std::string_view name, std::string& error) override {
        if (name == "Missing") {
            error = "no such scene";
            return nullptr;
        }
        auto s = std::make_unique<bl::scene>(std::string(name));
        auto root = make("Level_Control");
        root->add_component<recorder>();
        s->add_root(std::move(root));
        return s;
    }
};

class load_listener : public bl::component {
public:
    std::vector<std::string> loaded;
    void on_loaded(bl::scene* s) { loaded.push_back(s->name() + (s->find_root("Level_Control")->active_in_hierarchy() ? "+" : "-")); }
};

TEST_F(Runtime, SceneLoadCompletesAtNextFramesSceneStepThenNotifies) {
    counting_source source;
    w.set_scene_source(&source);
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("L"));
    auto* listener = roots[0]->add_component<load_listener>();
    main_with(std::move(roots));
    w.add_scene_loaded_listener(bl::callback1<bl::scene*>::bind<&load_listener::on_loaded>(listener));

    auto op = w.load_scene_additive("Level_01");
    ASSERT_TRUE(op);
    EXPECT_FALSE(op->done);
    EXPECT_EQ(w.scene_count(), 1);
    w.frame(0.01f);
    EXPECT_TRUE(op->done);
    EXPECT_EQ(listener->loaded, (std::vector<std::string>{"Level_01+"}));
    EXPECT_EQ(g_events, (std::vector<std::string>{"Level_Control.awake", "Level_Control.on_enable"}));

    auto unload = w.unload_scene(*w.scene_at(1));
    w.frame(0.01f);
    EXPECT_TRUE(unload->done);
    EXPECT_EQ(w.scene_count(), 1);
    EXPECT_EQ(g_events.back(), "Level_Control.on_destroy");

    bl::capture_log_sink sink;
    bl::scoped_log_sink scope(sink);
    EXPECT_EQ(w.load_scene_additive("../etc/passwd"), nullptr);
    EXPECT_EQ(w.load_scene_additive(""), nullptr);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[0].find("letters, digits and '_'"), std::string::npos);
    auto missing = w.load_scene_additive("Missing");
    w.frame(0.01f);
    EXPECT_TRUE(missing->done && missing->failed);
    EXPECT_EQ(sink.lines.back(), "no such scene");
    EXPECT_EQ(listener->loaded.size(), 1u);
}

class spawn_template : public bl::object_template {
public:
    std::unique_ptr<game_object> build() const override {
        auto o = make("Spawned");
        o->add_component<recorder>();
        return o;
    }
};

TEST_F(Runtime, InstantiateCreatesInsideTheCallAtWorldPlace) {
    std::vector<std::unique_ptr<game_object>> roots;
    roots.push_back(make("Parent"));
    roots[0]->set_local_position({1, 0, 0});
    auto& s = main_with(std::move(roots));
    spawn_template t;
    game_object* o = w.instantiate(t, *s.find_root("Parent"), {3, 2, 1});
    EXPECT_EQ(g_events, (std::vector<std::string>{"Spawned.awake", "Spawned.on_enable"}));
    EXPECT_EQ(o->parent(), s.find_root("Parent"));
    EXPECT_EQ(o->world_position(), (vec3{3, 2, 1}));
    EXPECT_EQ(o->local_position(), (vec3{2, 2, 1}));
}

class empty_ops {
public:
    void a() {}
    void b() {}
    void take(bl::vec2) {}
};

TEST(Callback, EqualOnlyForSameObjectAndOperation) {
    empty_ops x, y;
    const auto xa = bl::callback::bind<&empty_ops::a>(&x);
    EXPECT_EQ(xa, bl::callback::bind<&empty_ops::a>(&x));
    // Two empty bodies must stay two operations, even after the optimiser folds code.
    EXPECT_NE(xa, bl::callback::bind<&empty_ops::b>(&x));
    EXPECT_NE(xa, bl::callback::bind<&empty_ops::a>(&y));
    EXPECT_FALSE(bl::callback{});
    EXPECT_EQ(bl::callback1<bl::vec2>::bind<&empty_ops::take>(&x), bl::callback1<bl::vec2>::bind<&empty_ops::take>(&x));
}

} // namespace

// ---------------------------------------------------------------- the object pool

namespace {

// Blocks of every size the pool gives, each filled with its own byte, with the size and
// address kept to check them and give them back.
struct pool_block {
    void* at;
    std::size_t bytes;
    unsigned char fill;
};

std::vector<pool_block> fill_blocks(std::size_t count) {
    std::vector<pool_block> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t bytes = 1 + i % 300; // past the largest pooled size too
        pool_block b{bl::object_pool::allocate(bytes), bytes, static_cast<unsigned char>(i)};
        std::memset(b.at, b.fill, b.bytes);
        blocks.push_back(b);
    }
    return blocks;
}

// Each block still holds its own bytes (no two overlap) and starts where a type of its size
// may start.
void expect_intact(const std::vector<pool_block>& blocks) {
    for (const pool_block& b : blocks) {
        const auto address = reinterpret_cast<std::uintptr_t>(b.at);
        ASSERT_EQ(address % (b.bytes % 16 == 0 ? 16 : b.bytes % 8 == 0 ? 8 : 1), 0u) << b.bytes;
        const auto* bytes = static_cast<const unsigned char*>(b.at);
        ASSERT_EQ(std::count(bytes, bytes + b.bytes, b.fill), static_cast<std::ptrdiff_t>(b.bytes)) << b.bytes;
    }
}

void give_back(const std::vector<pool_block>& blocks) {
    for (const pool_block& b : blocks) bl::object_pool::release(b.at, b.bytes);
}

} // namespace

TEST(ObjectPool, GivesBlocksThatNeverOverlapAndReusesThoseGivenBack) {
    const bl::object_pool::usage start = bl::object_pool::this_thread_usage();
    auto blocks = fill_blocks(20000); // several chunks
    expect_intact(blocks);
    // Every other block goes back and comes again, from the blocks given back.
    std::vector<pool_block> kept, again;
    for (size_t i = 0; i < blocks.size(); ++i) (i % 2 ? kept : again).push_back(blocks[i]);
    give_back(again);
    const std::size_t held = bl::object_pool::this_thread_usage().held_bytes;
    for (pool_block& b : again) {
        b.at = bl::object_pool::allocate(b.bytes);
        std::memset(b.at, b.fill, b.bytes);
    }
    expect_intact(kept);
    expect_intact(again);
    EXPECT_EQ(bl::object_pool::this_thread_usage().held_bytes, held);
    give_back(kept);
    give_back(again);
    EXPECT_EQ(bl::object_pool::this_thread_usage().used_bytes, start.used_bytes);
}

TEST(ObjectPool, AWarmingHandsOverChunksThatHoldWhatIsWrittenAndBlocksGoBackOnAnyThread) {
    std::vector<pool_block> blocks;
    {
        const bl::object_pool::warming warm;
        blocks = fill_blocks(100000); // some 15 MB: chunks from the helper thread
        expect_intact(blocks);
    }
    // Chunks faulted in ahead and not taken are the pool's now; blocks keep coming.
    auto more = fill_blocks(1000);
    expect_intact(blocks);
    expect_intact(more);
    std::thread([&] { give_back(blocks); }).join();
    give_back(more);
}

TEST(ObjectPool, ObjectsAndComponentsLiveInIt) {
    const std::ptrdiff_t before = bl::object_pool::this_thread_usage().used_bytes;
    {
        auto o = std::make_unique<game_object>("Pooled");
        o->add_component<recorder>();
        const std::ptrdiff_t used = bl::object_pool::this_thread_usage().used_bytes - before;
        // Nothing else of the two is pooled: without pooling (the sanitizers' builds) none.
        const auto block = [](std::size_t bytes) { return static_cast<std::ptrdiff_t>((bytes + 7) / 8 * 8); };
        if (used != 0) {
            EXPECT_EQ(used, block(sizeof(game_object)) + block(sizeof(recorder)));
        }
    }
    EXPECT_EQ(bl::object_pool::this_thread_usage().used_bytes, before);
}
