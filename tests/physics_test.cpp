// Physics: trigger contacts (when they start, who hears them, what handlers may do while
// they are reported), rigid bodies, shape placement and the exact overlap tests, the
// broad phase against brute force, and the scene-file names of the physics components.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/world_shape.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/scene_data/type_registry.h"
#include "platform/services/debug_log.h"

namespace {

using bl::collider;
using bl::collider_shape;
using bl::game_object;
using bl::vec3;

constexpr float step = 0.02f; // one frame of this length runs exactly one physics step

std::vector<std::string> g_contacts;

// Records every contact its object hears as "<object> met <other collider's object>".
class contact_log : public bl::component {
public:
    collider* last_other = nullptr;
    void on_trigger_enter(collider& other) override {
        last_other = &other;
        g_contacts.push_back(object().name + " met " + other.object().name);
    }
};

struct Physics : ::testing::Test {
    Physics() {
        g_contacts.clear();
        w.add_system<bl::physics_world>();
        s = &w.load_main_scene(std::make_unique<bl::scene>("main"));
    }

    // An active object with a contact_log, under `parent` or at the root.
    game_object* object(const std::string& name, vec3 position, game_object* parent = nullptr) {
        auto o = std::make_unique<game_object>(name);
        o->set_local_position(position);
        game_object* raw = parent ? parent->add_child(std::move(o)) : s->add_root(std::move(o));
        raw->add_component<contact_log>();
        return raw;
    }
    static collider* sphere(game_object& o, float radius, bool trigger) {
        auto* c = o.add_component<collider>();
        c->shape = collider_shape::sphere;
        c->radius = radius;
        c->is_trigger = trigger;
        return c;
    }
    static collider* box(game_object& o, vec3 size, bool trigger) {
        auto* c = o.add_component<collider>();
        c->size = size;
        c->is_trigger = trigger;
        return c;
    }
    void frame() {
        g_contacts.clear();
        w.frame(step);
    }

    bl::world w{bl::world_config{step, 8, 1}};
    bl::scene* s = nullptr;
};

using contacts = std::vector<std::string>;

// ---------------------------------------------------------------- when contacts start

TEST_F(Physics, ReportsOncePerEntryAndAgainOnlyAfterSeparating) {
    game_object* player = object("Player", {0, 0, 0});
    sphere(*player, 0.5f, true);
    game_object* dollar = object("Dollar", {0, 0, 5});
    sphere(*dollar, 0.5f, true);

    struct move {
        float z;
        contacts expected;
    };
    const move moves[] = {
        {0.0f, {}},
        {4.2f, {"Player met Dollar", "Dollar met Player"}}, // the first step of the overlap
        {4.5f, {}},                                         // still overlapping
        {5.5f, {}},
        {6.0f, {}}, // touching counts as overlapping: still inside
        {6.1f, {}}, // separated
        {5.0f, {"Player met Dollar", "Dollar met Player"}},
    };
    for (const move& m : moves) {
        SCOPED_TRACE(m.z);
        player->set_local_position({0, 0, m.z});
        frame();
        EXPECT_EQ(g_contacts, m.expected);
    }
}

TEST_F(Physics, AtLeastOneTriggerMakesAContact) {
    struct pairing {
        bool a_trigger, b_trigger, reports;
    };
    const pairing cases[] = {{true, true, true}, {true, false, true}, {false, true, true}, {false, false, false}};
    for (const pairing& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a_trigger << " " << c.b_trigger);
        bl::world fresh{bl::world_config{step, 8, 1}};
        fresh.add_system<bl::physics_world>();
        bl::scene& sc = fresh.load_main_scene(std::make_unique<bl::scene>("main"));
        game_object* a = sc.add_root(std::make_unique<game_object>("A"));
        game_object* b = sc.add_root(std::make_unique<game_object>("B"));
        a->add_component<contact_log>();
        b->add_component<contact_log>();
        sphere(*a, 1, c.a_trigger);
        box(*b, {1, 1, 1}, c.b_trigger);
        g_contacts.clear();
        fresh.frame(step);
        const contacts expected = c.reports ? contacts{"A met B", "B met A"} : contacts{};
        EXPECT_EQ(g_contacts, expected);
    }
}

TEST_F(Physics, ContactsWaitForAPhysicsStep) {
    // A frame shorter than the step runs no physics step; the contact waits for one.
    game_object* player = object("Player", {0, 0, 0});
    sphere(*player, 0.5f, true);
    object("Door", {0, 0, 0.5f})->add_component<collider>();
    w.frame(step / 4);
    EXPECT_TRUE(g_contacts.empty());
    w.frame(step);
    EXPECT_EQ(g_contacts, (contacts{"Player met Door", "Door met Player"}));
}

TEST_F(Physics, AColliderThatJoinsOverlappingReportsAtTheNextStep) {
    game_object* player = object("Player", {0, 0, 0});
    sphere(*player, 0.5f, true);
    game_object* radar = object("Radar", {0, 0, 0.2f});
    radar->set_active(false);
    box(*radar, {2, 2, 2}, true);
    frame();
    EXPECT_TRUE(g_contacts.empty());

    g_contacts.clear();
    radar->set_active(true);
    EXPECT_TRUE(g_contacts.empty()); // nothing inside the activation itself
    frame();
    EXPECT_EQ(g_contacts, (contacts{"Player met Radar", "Radar met Player"}));
    frame();
    EXPECT_TRUE(g_contacts.empty());

    // Leaving forgets the overlap: coming back while still overlapping is a new entry.
    auto& physics = *w.find_system<bl::physics_world>();
    radar->set_active(false);
    EXPECT_EQ(physics.collider_count(), 1);
    frame();
    EXPECT_TRUE(g_contacts.empty()); // a disabled collider never reports
    radar->set_active(true);
    EXPECT_EQ(physics.collider_count(), 2);
    frame();
    EXPECT_EQ(g_contacts, (contacts{"Player met Radar", "Radar met Player"}));
}

TEST_F(Physics, ReportsFollowTheOrderInWhichCollidersJoined) {
    game_object* finish = object("Finish", {0, 0, 0});
    box(*finish, {4, 1, 1}, true);
    game_object* player = object("Player", {0, 0, 30});
    sphere(*player, 0.5f, true);
    game_object* dollar = object("Dollar", {0.5f, 0, 40});
    sphere(*dollar, 0.5f, true);
    frame();
    player->set_local_position({0, 0, 0});
    dollar->set_local_position({0.5f, 0, 0});
    frame();
    EXPECT_EQ(g_contacts, (contacts{"Finish met Player", "Player met Finish", "Finish met Dollar", "Dollar met Finish",
                                    "Player met Dollar", "Dollar met Player"}));
}

// ---------------------------------------------------------------- who hears a contact

TEST_F(Physics, CompoundCollidersReportToTheirBodysObjectOnce) {
    // An officer: the body on the officer's object, a collider there too, and a detection
    // zone below it, as the police are built.
    game_object* officer = object("Officer", {0, 0, 10});
    officer->add_component<bl::rigid_body>();
    box(*officer, {1, 2, 1}, true);
    game_object* holder = object("Zone_Holder", {0, 0, 0}, officer);
    game_object* zone = object("Zone", {0, 0, -3}, holder);
    collider* zone_trigger = box(*zone, {4, 2, 6}, true); // reaches the officer's own collider
    frame();
    EXPECT_TRUE(g_contacts.empty()); // parts of one body never meet each other
    EXPECT_EQ(zone_trigger->attached_body(), officer->get_component<bl::rigid_body>());

    game_object* player = object("Player", {0, 0, 0});
    collider* player_trigger = sphere(*player, 0.5f, true);
    player->set_local_position({0, 0, 6.5f}); // inside the zone only
    frame();
    // The holder in between hears nothing: only the collider's object and its body's.
    EXPECT_EQ(g_contacts, (contacts{"Zone met Player", "Officer met Player", "Player met Zone"}));
    EXPECT_EQ(player->get_component<contact_log>()->last_other, zone_trigger);
    EXPECT_EQ(officer->get_component<contact_log>()->last_other, player_trigger);

    player->set_local_position({0, 0, 9.5f}); // the officer's own collider as well
    frame();
    EXPECT_EQ(g_contacts, (contacts{"Officer met Player", "Player met Officer"}));
}

TEST_F(Physics, TheBodyHearsAContactEvenWhenTheOtherSideHidesItsCollider) {
    // The player's side goes first and hides the detection zone; its officer still hears
    // of the contact that happened.
    class hides_zone_holder : public bl::component {
    public:
        void on_trigger_enter(collider& other) override { other.object().parent()->set_active(false); }
    };
    game_object* player = object("Player", {0, 0, 0});
    sphere(*player, 0.5f, true);
    player->add_component<hides_zone_holder>();
    game_object* officer = object("Officer", {0, 0, 10});
    officer->add_component<bl::rigid_body>();
    game_object* holder = object("Zone_Holder", {0, 0, 0}, officer);
    game_object* zone = object("Zone", {0, 0, -3}, holder);
    box(*zone, {4, 2, 2}, true);
    frame();
    player->set_local_position({0, 0, 6.5f});
    frame();
    EXPECT_FALSE(holder->active_self());
    EXPECT_EQ(g_contacts, (contacts{"Player met Zone", "Officer met Player"}));
}

// ---------------------------------------------------------------- handlers changing things

TEST_F(Physics, HandlersMayDeactivateAndDestroyDuringTheReports) {
    // The player meets three dollars in one step; meeting the first hides the second and
    // destroys the third, whose pairs then never report. The player's second component,
    // which destroys the player itself, stops the third component from hearing anything.
    struct cleaner : bl::component {
        std::vector<game_object*> hide, destroy;
        void on_trigger_enter(collider&) override {
            for (game_object* o : hide) o->set_active(false);
            for (game_object* o : destroy) owner_world().destroy(*o);
            hide.clear();
            destroy.clear();
        }
    };
    game_object* player = object("Player", {0, 0, 20});
    sphere(*player, 1, true);
    auto* clean = player->add_component<cleaner>();
    auto* self_destroy = player->add_component<cleaner>();
    player->add_component<contact_log>();
    std::vector<game_object*> dollars;
    float x = -0.6f;
    for (const char* name : {"D1", "D2", "D3"}) {
        dollars.push_back(object(name, {x, 0, 0}));
        sphere(*dollars.back(), 0.5f, false);
        x += 0.6f;
    }
    clean->hide = {dollars[1]};
    clean->destroy = {dollars[2]};
    frame();
    EXPECT_TRUE(g_contacts.empty());

    player->set_local_position({0, 0, 0});
    self_destroy->destroy = {player};
    frame();
    // The player's first log heard D1 before the player was destroyed; its second did not.
    EXPECT_EQ(g_contacts, (contacts{"Player met D1", "D1 met Player"}));
    EXPECT_FALSE(dollars[1]->active_in_hierarchy());
    EXPECT_EQ(s->find_root("D3"), nullptr);
    EXPECT_EQ(s->find_root("Player"), nullptr);
    EXPECT_EQ(w.find_system<bl::physics_world>()->collider_count(), 1);

    // What was hidden can come back and be met again.
    game_object* other = object("Other", {0, 0, 0});
    sphere(*other, 0.5f, true);
    dollars[1]->set_active(true);
    frame();
    EXPECT_EQ(g_contacts, (contacts{"D1 met Other", "Other met D1", "Other met D2", "D2 met Other"}));
}

TEST_F(Physics, ComponentsAddedByAHandlerMissTheContactBeingReported) {
    struct adds_a_log : bl::component {
        void on_trigger_enter(collider&) override { object().add_component<contact_log>(); }
    };
    game_object* player = s->add_root(std::make_unique<game_object>("Player"));
    player->add_component<adds_a_log>();
    sphere(*player, 0.5f, true);
    sphere(*object("Coin", {0, 0, 0.5f}), 0.5f, true);
    frame();
    EXPECT_EQ(g_contacts, (contacts{"Coin met Player"}));
}

TEST_F(Physics, TheCollidersNearAStretchIncludeEveryOneWhoseObjectStandsInIt) {
    // Colliders far from their objects' origins (offset centres, turned, scaled parents),
    // some that move, some that joined since the last step: every collider whose object's
    // origin lies in a stretch of the course is among those visited for it.
    bl::random_source rng(5);
    game_object* course = object("Course", {0, 0, 3});
    course->set_local_scale({1, 1, 1.5f});
    std::vector<game_object*> items;
    for (int i = 0; i < 400; ++i) {
        game_object* o = object("I" + std::to_string(i), {rng.uniform(-4, 4), 0, rng.uniform(0, 600)}, i % 2 ? course : nullptr);
        if (i % 3 == 0) o->set_local_euler({0, rng.uniform(0, 360), 0});
        collider* c = i % 5 ? box(*o, {1, 2, rng.uniform(0.2f, 3)}, true) : sphere(*o, rng.uniform(0.2f, 1), true);
        c->center = {0, 1, rng.uniform(-6, 6)};
        items.push_back(o);
    }
    frame();
    const bl::physics_world& physics = *w.find_system<bl::physics_world>();
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        for (game_object* o : items)
            if (rng.uniform(0, 1) < 0.05f) o->set_local_position(o->local_position() + vec3{0, 0, rng.uniform(-20, 20)});
        if (round % 2) frame(); // or not: some have moved since the last step
        const float from = rng.uniform(-20, 620), to = from + rng.uniform(0, 40);
        std::set<const game_object*> visited;
        size_t standing = 0; // visited for where they stand, not for having moved
        physics.visit_near_origins(from, to, [&](const collider& c) {
            if (visited.insert(&c.object()).second && !physics.has_moved(c)) ++standing;
            return true;
        });
        int inside = 0;
        for (const game_object* o : items) {
            const float z = o->world_position().z;
            if (z < from || z > to) continue;
            ++inside;
            EXPECT_TRUE(visited.count(o)) << o->name << " at " << z;
        }
        EXPECT_LT(standing, items.size() / 4); // not the whole course
        if (round == 0) {
            EXPECT_GT(inside, 0);
        }
    }
}

TEST_F(Physics, WithoutAPhysicsWorldCollidersSayWhyTheyDoNothing) {
    bl::capture_log_sink sink;
    bl::scoped_log_sink scoped(sink);
    bl::world bare;
    bl::scene& sc = bare.load_main_scene(std::make_unique<bl::scene>("main"));
    game_object* door = sc.add_root(std::make_unique<game_object>("Door"));
    door->add_component<collider>();
    bare.frame(step);
    EXPECT_EQ(sink.lines,
              (std::vector<std::string>{"/Door: this world has no physics_world; its colliders and rigid bodies do nothing"}));
}

// ---------------------------------------------------------------- rigid bodies

TEST_F(Physics, RigidBodiesCoverTheSameDistanceAtAnyFrameRate) {
    for (int fps : {30, 60}) {
        SCOPED_TRACE(fps);
        bl::world fresh{bl::world_config{step, 8, 1}};
        fresh.add_system<bl::physics_world>();
        bl::scene& sc = fresh.load_main_scene(std::make_unique<bl::scene>("main"));
        // Under a moved, scaled parent: the velocity is in world units all the same.
        game_object* course = sc.add_root(std::make_unique<game_object>("Course"));
        course->set_local_position({5, 0, 0});
        course->set_local_scale({2, 2, 2});
        game_object* officer = course->add_child(std::make_unique<game_object>("Officer"));
        officer->add_component<bl::rigid_body>()->set_velocity({0, 0, 10});
        game_object* idle = course->add_child(std::make_unique<game_object>("Idle"));
        idle->set_local_position({0.1f, 0.2f, 0.3f});
        idle->add_component<bl::rigid_body>();
        for (int i = 0; i < fps; ++i) fresh.frame(1.0f / static_cast<float>(fps));
        EXPECT_EQ(fresh.time().physics_step, 50);
        EXPECT_NEAR(officer->world_position().z, 10.0f, 1e-4f);
        EXPECT_NEAR(officer->world_position().x, 5.0f, 1e-6f);
        EXPECT_EQ(idle->local_position(), (vec3{0.1f, 0.2f, 0.3f})); // at rest means untouched
    }
}

TEST_F(Physics, ABodyAtRestSleepsUntilAVelocityWakesItAndMovesAsIfLookedAtEveryStep) {
    // Two bodies stepped by the physics, and the same motion added up by hand: a body that
    // stood still, then was set going, stopped and set going again, ends exactly where an
    // every-step walk over all bodies leaves it, in the order the bodies joined.
    game_object* first = object("First", {0, 0, 0});
    game_object* second = object("Second", {1, 0, 0});
    auto* a = first->add_component<bl::rigid_body>();
    auto* b = second->add_component<bl::rigid_body>();
    sphere(*first, 0.5f, true);
    sphere(*second, 0.5f, true);
    frame();
    vec3 expected_a = first->world_position(), expected_b = second->world_position();
    const auto step_both = [&](vec3 va, vec3 vb) {
        expected_a = expected_a + va * step;
        expected_b = expected_b + vb * step;
        frame();
    };
    b->set_velocity({0, 0, 3.3f});
    step_both({}, {0, 0, 3.3f});
    a->set_velocity({0.7f, 0, 1.1f});
    step_both({0.7f, 0, 1.1f}, {0, 0, 3.3f});
    b->set_velocity({});
    step_both({0.7f, 0, 1.1f}, {});
    step_both({0.7f, 0, 1.1f}, {});
    b->set_velocity({0, 0, -0.9f});
    a->set_velocity({});
    step_both({}, {0, 0, -0.9f});
    EXPECT_EQ(first->world_position(), expected_a);
    EXPECT_EQ(second->world_position(), expected_b);
    EXPECT_EQ(a->velocity(), (vec3{}));
    // One that left the physics and came back sleeps at rest and wakes as before.
    second->set_active(false);
    second->set_active(true);
    step_both({}, {0, 0, -0.9f});
    EXPECT_EQ(second->world_position(), expected_b);
}

TEST_F(Physics, ABodyMovesBeforeContactsAreFound) {
    game_object* officer = object("Officer", {0, 0, 0});
    officer->add_component<bl::rigid_body>()->set_velocity({0, 0, 50}); // 1 unit per step
    sphere(*officer, 0.5f, true);
    object("Player", {0, 0, 1.8f})->add_component<collider>();
    frame();
    EXPECT_NEAR(officer->local_position().z, 1, 1e-6f);
    EXPECT_EQ(g_contacts, (contacts{"Officer met Player", "Player met Officer"}));
}

// ---------------------------------------------------------------- shapes

TEST(PhysicsShapes, PlacementAndExactOverlap) {
    struct side {
        collider_shape shape;
        vec3 size_or_radius; // x is the radius of a sphere
        vec3 position, euler, scale;
    };
    struct pairing {
        const char* what;
        side a, b;
        bool overlaps;
    };
    const vec3 one{1, 1, 1}, none{};
    const side unit_box{collider_shape::box, {2, 2, 2}, none, none, one};
    const pairing cases[] = {
        {"sphere off a box corner: the bounds overlap, the shapes do not", unit_box,
         {collider_shape::sphere, {0.5f}, {1.4f, 1.4f, 0}, none, one}, false},
        {"sphere reaching the box corner", unit_box, {collider_shape::sphere, {0.6f}, {1.4f, 1.4f, 0}, none, one}, true},
        {"boxes touching faces", unit_box, {collider_shape::box, {2, 2, 2}, {2, 0, 0}, none, one}, true},
        {"boxes apart", unit_box, {collider_shape::box, {2, 2, 2}, {2.01f, 0, 0}, none, one}, false},
        {"a box turned 45 degrees is covered by its wider bounds", unit_box,
         {collider_shape::box, {2, 2, 2}, {2.3f, 0, 2.3f}, {0, 45, 0}, one}, true},
        {"spheres apart on a diagonal", {collider_shape::sphere, {1}, none, none, one},
         {collider_shape::sphere, {1}, {1.5f, 1.5f, 0}, none, one}, false},
        {"spheres touching", {collider_shape::sphere, {1}, none, none, one},
         {collider_shape::sphere, {1}, {0, 0, 2}, none, one}, true},
        {"a sphere takes the largest axis of its scale", {collider_shape::sphere, {0.5f}, none, none, {1, 3, 1}},
         {collider_shape::sphere, {0.5f}, {0, 0, 1.9f}, none, one}, true},
        {"a mirrored box keeps its bounds", {collider_shape::box, {2, 2, 2}, none, none, {-1, 1, 1}},
         {collider_shape::sphere, {0.5f}, {-1.4f, 0, 0}, none, one}, true},
    };
    for (const pairing& c : cases) {
        SCOPED_TRACE(c.what);
        bl::world_shape shapes[2];
        const side* sides[2] = {&c.a, &c.b};
        for (int i = 0; i < 2; ++i) {
            game_object o; // detached: no hook runs, the transform is all that counts
            o.set_local_position(sides[i]->position);
            o.set_local_euler(sides[i]->euler);
            o.set_local_scale(sides[i]->scale);
            auto* col = o.add_component<collider>();
            col->shape = sides[i]->shape;
            col->size = sides[i]->size_or_radius;
            col->radius = sides[i]->size_or_radius.x;
            shapes[i] = bl::place(*col);
        }
        EXPECT_EQ(bl::overlaps(shapes[0], shapes[1]), c.overlaps);
        EXPECT_EQ(bl::overlaps(shapes[1], shapes[0]), c.overlaps);
    }
}

TEST(PhysicsShapes, ChildrenArePlacedThroughTheirParents) {
    game_object parent;
    parent.set_local_position({10, 0, 0});
    parent.set_local_euler({0, 90, 0});
    parent.set_local_scale({2, 2, 2});
    auto child_owner = std::make_unique<game_object>("Child");
    child_owner->set_local_position({0, 0, 1});
    game_object* child = parent.add_child(std::move(child_owner));
    auto* c = child->add_component<collider>();
    c->size = {1, 1, 4}; // long along the child's z, which the parent turns onto world x
    c->center = {0, 0, 0.5f};
    const bl::world_shape s = bl::place(*c);
    const vec3 middle = child->local_to_world().apply(c->center);
    EXPECT_NEAR(s.center.x, middle.x, 1e-5f);
    EXPECT_NEAR(s.center.z, middle.z, 1e-5f);
    EXPECT_NEAR(s.max.x - s.min.x, 8, 1e-4f);
    EXPECT_NEAR(s.max.z - s.min.z, 2, 1e-4f);
}

// ---------------------------------------------------------------- the broad phase

// Every contact a collider's object hears, as (its name, the other collider's object's
// name); each of these objects carries one collider.
using name_pair = std::pair<std::string, std::string>;
std::vector<name_pair> g_pairs;

class pair_log : public bl::component {
public:
    void on_trigger_enter(collider& other) override { g_pairs.emplace_back(object().name, other.object().name); }
};

using pair_set = std::set<name_pair>;

name_pair unordered(const std::string& a, const std::string& b) { return a < b ? name_pair{a, b} : name_pair{b, a}; }

pair_set brute_force_overlaps(const std::vector<collider*>& all) {
    std::vector<bl::world_shape> shapes;
    for (const collider* c : all) shapes.push_back(bl::place(*c));
    pair_set out;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) {
            const collider *a = all[i], *b = all[j];
            if (!a->object().active_in_hierarchy() || !b->object().active_in_hierarchy()) continue;
            if (!a->is_trigger && !b->is_trigger) continue;
            if (a->attached_body() && a->attached_body() == b->attached_body()) continue;
            if (bl::overlaps(shapes[i], shapes[j])) out.insert(unordered(std::string(a->object().name), std::string(b->object().name)));
        }
    return out;
}

// The reports of the last step as unordered pairs; each side must have heard exactly once.
pair_set reported_pairs() {
    std::multiset<name_pair> heard(g_pairs.begin(), g_pairs.end());
    pair_set out;
    for (const auto& [self, other] : g_pairs) {
        EXPECT_EQ(heard.count({self, other}), 1u);
        EXPECT_EQ(heard.count({other, self}), 1u);
        out.insert(unordered(self, other));
    }
    return out;
}

// A collider at rest keeps the box it was placed with; whatever moves it, turns it or scales
// it, its own object or any ancestor, by any of the transform's setters, places it again.
TEST_F(Physics, ACollidersBoxFollowsEveryChangeOfItsObjectOrAnAncestor) {
    struct change {
        const char* what;
        void (*apply)(game_object& grandparent, game_object& parent, game_object& self);
    };
    const change changes[] = {
        {"its own object moved", [](game_object&, game_object&, game_object& o) { o.set_local_position({0, 0, 10}); }},
        {"its parent moved", [](game_object&, game_object& p, game_object&) { p.set_local_position({0, 0, 10}); }},
        {"its grandparent placed in the world",
         [](game_object& g, game_object&, game_object&) { g.set_world_position({0, 0, 10}); }},
        {"its parent turned", [](game_object&, game_object& p, game_object&) { p.set_local_euler({0, 90, 0}); }},
        {"its parent turned to look", [](game_object&, game_object& p, game_object&) { p.look_at({10, 0, 0}); }},
        {"its grandparent scaled", [](game_object& g, game_object&, game_object&) { g.set_local_scale({1, 1, 21}); }},
    };
    for (const change& c : changes) {
        SCOPED_TRACE(c.what);
        bl::world world{bl::world_config{step, 8, 1}};
        world.add_system<bl::physics_world>();
        bl::scene& sc = world.load_main_scene(std::make_unique<bl::scene>("main"));
        game_object* grandparent = sc.add_root(std::make_unique<game_object>("Course"));
        game_object* parent = grandparent->add_child(std::make_unique<game_object>("Holder"));
        // The target stands 10 units along z (along x for the turns, which carry the item
        // there from 10 units along its parent's z axis); scaling stretches the item to it.
        game_object* self = parent->add_child(std::make_unique<game_object>("Item"));
        self->add_component<contact_log>();
        box(*self, {1, 1, 1}, true);
        game_object* target = sc.add_root(std::make_unique<game_object>("Target"));
        target->add_component<contact_log>();
        const bool turn = std::string_view(c.what).find("turn") != std::string_view::npos;
        target->set_local_position(turn ? vec3{10, 0, 0} : vec3{0, 0, 10});
        box(*target, {1, 1, 1}, false);
        g_contacts.clear();
        world.frame(step);
        EXPECT_TRUE(g_contacts.empty()); // apart
        if (turn) {
            self->set_local_position({0, 0, 10});
            world.frame(step);
            EXPECT_TRUE(g_contacts.empty()); // still apart, further along z
        }
        c.apply(*grandparent, *parent, *self);
        world.frame(step);
        EXPECT_EQ(g_contacts, (std::vector<std::string>{"Item met Target", "Target met Item"}));
    }
}

TEST_F(Physics, SortAndSweepFindsWhatBruteForceFinds) {
    bl::random_source rng(12345);
    std::vector<collider*> all;
    std::vector<game_object*> movable;
    auto add_collider = [&](game_object& o) {
        o.add_component<pair_log>();
        auto* c = o.add_component<collider>();
        c->is_trigger = rng.uniform(0, 1) < 0.5f;
        if (rng.uniform(0, 1) < 0.5f) {
            c->shape = collider_shape::sphere;
            c->radius = rng.uniform(0.1f, 1.5f);
        } else {
            c->size = {rng.uniform(0.2f, 3), rng.uniform(0.2f, 3), rng.uniform(0.2f, 3)};
        }
        c->center = {rng.uniform(-0.3f, 0.3f), 0, rng.uniform(-0.3f, 0.3f)};
        all.push_back(c);
    };
    auto random_position = [&] { return vec3{rng.uniform(-5, 5), rng.uniform(-2, 2), rng.uniform(0, 60)}; };
    for (int i = 0; i < 300; ++i) {
        auto o = std::make_unique<game_object>("C" + std::to_string(i));
        o->set_local_position(random_position());
        if (rng.uniform(0, 1) < 0.3f) o->set_local_euler({0, rng.uniform(0, 360), rng.uniform(0, 30)});
        if (rng.uniform(0, 1) < 0.2f) o->set_local_scale({rng.uniform(0.5f, 2), rng.uniform(0.5f, 2), 1});
        game_object* raw = s->add_root(std::move(o));
        add_collider(*raw);
        movable.push_back(raw);
    }
    // Bodies made of two or three colliders, some of them moving by velocity.
    for (int i = 0; i < 20; ++i) {
        auto o = std::make_unique<game_object>("B" + std::to_string(i));
        o->set_local_position(random_position());
        game_object* body = s->add_root(std::move(o));
        if (i % 2 == 0) body->add_component<bl::rigid_body>()->set_velocity({rng.uniform(-5, 5), 0, rng.uniform(-20, 20)});
        else body->add_component<bl::rigid_body>();
        const int parts = 2 + i % 2;
        for (int p = 0; p < parts; ++p) {
            auto part = std::make_unique<game_object>("B" + std::to_string(i) + "." + std::to_string(p));
            part->set_local_position({rng.uniform(-1, 1), 0, rng.uniform(-1, 1)});
            add_collider(*body->add_child(std::move(part)));
        }
    }

    std::map<std::string, const collider*> by_name;
    for (const collider* c : all) by_name[std::string(c->object().name)] = c;
    pair_set before;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Some objects step a little, a few jump far, a few leave or come back; most stay.
        for (game_object* o : movable) {
            const float roll = rng.uniform(0, 1);
            if (roll < 0.15f) o->set_local_position(o->local_position() + vec3{rng.uniform(-0.5f, 0.5f), 0, rng.uniform(-1, 1)});
            else if (roll < 0.18f) o->set_local_position(random_position());
            else if (roll < 0.20f) o->set_active(!o->active_self());
        }
        // A pair is new when it overlaps now and did not last step with both still in.
        pair_set kept;
        for (const auto& p : before)
            if (by_name[p.first]->object().active_in_hierarchy() && by_name[p.second]->object().active_in_hierarchy())
                kept.insert(p);
        g_pairs.clear();
        w.frame(step);
        const pair_set now = brute_force_overlaps(all);
        pair_set expected;
        std::set_difference(now.begin(), now.end(), kept.begin(), kept.end(), std::inserter(expected, expected.end()));
        EXPECT_EQ(reported_pairs(), expected);
        if (round == 0) {
            EXPECT_GT(expected.size(), 50u); // the scene is crowded enough to mean something
        }
        before = now;
    }
}

// ---------------------------------------------------------------- scene files

TEST(PhysicsTypes, SceneFilesAuthorCollidersAndBodies) {
    bl::type_registry reg;
    bl::register_physics_types(reg);
    std::string error;
    auto sc = bl::load_scene_file(reg, std::string(BRIGHTLANE_FIXTURES) + "/physics/officer.json", error);
    ASSERT_NE(sc, nullptr) << error;
    game_object* officer = sc->find_path("/Officer");
    ASSERT_NE(officer, nullptr);
    EXPECT_EQ(officer->get_component<bl::rigid_body>()->velocity(), (vec3{0, 0, 2.5f}));
    const collider* zone = sc->find_path("/Officer/Zone")->get_component<collider>();
    EXPECT_EQ(zone->shape, collider_shape::box);
    EXPECT_EQ(zone->center, (vec3{0, 1, -2}));
    EXPECT_EQ(zone->size, (vec3{4, 2, 3}));
    EXPECT_TRUE(zone->is_trigger);
    const collider* head = sc->find_path("/Officer/Head")->get_component<collider>();
    EXPECT_EQ(head->shape, collider_shape::sphere);
    EXPECT_EQ(head->radius, 0.25f);
    EXPECT_FALSE(head->is_trigger);
}

} // namespace
