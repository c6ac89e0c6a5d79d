// The game frame: registry filling, deferred calls, the event bus, the scene-object
// utilities and the decorative motion components.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "effects/Object_Position_Shaker.h"
#include "effects/Object_Rotator.h"
#include "effects/Object_Scale_Shaker.h"
#include "frame/Event_Target.h"
#include "frame/Extensions.h"
#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"
#include "frame/Settings.h"

namespace {

using bl::game_object;
using bl::vec3;

// Counts its calls and records the game time of each.
class probe : public bl::component {
public:
    // One list for both calls: Hit adds the game time in seconds, Other adds -1. A test can
    // therefore read from it how many calls ran, in what order and which of the two each was.
    std::vector<double> at;
    void Hit() { at.push_back(time().game_time); }
    void Other() { at.push_back(-1); }
    void Take(Event_Payload p) { payloads.push_back(p); }
    std::vector<Event_Payload> payloads;
    bl::callback hit() { return bl::callback::bind<&probe::Hit>(this); }
};

// Reads GDG in its own creation step, as the camera and the input control do.
class registry_reader : public bl::component {
public:
    Main_Game_Control* seen = nullptr;
    ::Settings* settings_seen = nullptr;

protected:
    // Copies the registry as it stands at this moment. Both pointers stay null if the bootstrap
    // has not filled GDG by then, which is how the order test would notice.
    void awake() override {
        seen = GDG::MGC;
        settings_seen = GDG::Settings;
    }
};

struct Frame : ::testing::Test {
    bl::world w;
    Main_Game_Control* mgc = nullptr;
    probe* p = nullptr;
    registry_reader* reader = nullptr;
    ::Settings* settings = nullptr;

    // Runs before each test. GDG is static and outlives a test, so it is cleared first. The whole
    // tree is then built and linked before load_main_scene, because the load is what runs the
    // creation steps.
    void SetUp() override {
        GDG::Clear();
        auto s = std::make_unique<bl::scene>("main");
        // The reader comes first in the file; the bootstrap must still be created first.
        reader = s->add_root(std::make_unique<game_object>("Reader"))->add_component<registry_reader>();
        auto* root = s->add_root(std::make_unique<game_object>("Main_Game_Control"));
        settings = root->add_component<::Settings>();
        p = root->add_component<probe>();
        mgc = root->add_component<Main_Game_Control>();
        // Has to be linked before the load: the reader expects to find this very component in
        // GDG::Settings during its own creation step.
        mgc->Settings = settings;
        w.load_main_scene(std::move(s));
    }
    // Runs while the fixture's world still exists, so the registry keeps no pointers to components
    // that are destroyed with it.
    void TearDown() override { GDG::Clear(); }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) w.frame(dt);
    }
};

TEST_F(Frame, BootstrapFillsRegistryBeforeAnyOtherCreation) {
    EXPECT_EQ(GDG::MGC, mgc);
    EXPECT_EQ(GDG::Main_Game_Control, mgc);
    EXPECT_EQ(reader->seen, mgc);
    EXPECT_EQ(reader->settings_seen, settings);
    // Nothing in this scene is a level or a player, so these two entries must still be null after
    // the load.
    EXPECT_EQ(GDG::Level_Control, nullptr);
    EXPECT_EQ(GDG::Player_Control, nullptr);
    // No scene file and no test code sets these fields, so the values read here are the defaults
    // of the component itself.
    EXPECT_FLOAT_EQ(settings->Window_Open_Anim_Duration, 0.35f);
    EXPECT_EQ(settings->Window_Open_Anim_Start_Scale, (vec3{0.6f, 0.6f, 0.6f}));
}

TEST_F(Frame, DelayedCallsRunLaterAndExactlyOnce) {
    mgc->Call_Delay(p->hit(), 0);
    EXPECT_TRUE(p->at.empty()); // never inside the call, even for 0
    mgc->Call_Delay(bl::callback::bind<&probe::Other>(p), 0.5f);
    frames(1);
    ASSERT_EQ(p->at.size(), 1u);
    // Frames 2 to 29 bring the time since the request to 29/60 = 0.483 s, still short of 0.5 s, so
    // the second call must not have come yet.
    frames(28);
    EXPECT_EQ(p->at.size(), 1u);
    frames(1); // the 30th frame: 0.5 s after the request
    ASSERT_EQ(p->at.size(), 2u);
    EXPECT_EQ(p->at[1], -1);
    // Two more seconds, in which a call that repeated itself would show up as a third entry.
    frames(120);
    EXPECT_EQ(p->at.size(), 2u);
}

TEST_F(Frame, DelayedCallFiresEvenWhenItsRequesterIsHidden) {
    auto* other = w.main_scene()->add_root(std::make_unique<game_object>("Other"))->add_component<probe>();
    // 0.1 s is 6 frames of 1/60 s. The request is held by mgc, so hiding the requester's object
    // afterwards must not cancel it.
    mgc->Call_Delay(other->hit(), 0.1f);
    other->object().set_active(false);
    frames(6);
    EXPECT_EQ(other->at.size(), 1u);
}

TEST_F(Frame, NextFrameCallWaitsForThePhysicsStep) {
    frames(1, 0.02f); // line the accumulator up with a step
    mgc->Call_Next_Frame(p->hit());
    // Three frames of 0.005 s add up to 0.015 s, less than one physics step of 0.02 s. The fourth
    // completes the step and releases the call.
    frames(3, 0.005f); // three drawn frames, no physics step yet
    EXPECT_TRUE(p->at.empty());
    frames(1, 0.005f);
    EXPECT_EQ(p->at.size(), 1u);
    // 0.05 s more takes in two further physics steps, enough to show that the call is not repeated
    // at each one.
    frames(10, 0.005f);
    EXPECT_EQ(p->at.size(), 1u);
}

// A0 and B0 are both 0, so only the enumeration's type can keep their events apart on the bus.
enum class Alpha { A0 = 0, A1 = 1 };
enum class Beta { B0 = 0 };

TEST_F(Frame, EventBusKeysKindsAndEnumerationsApart) {
    auto* bus = w.main_scene()->add_root(std::make_unique<game_object>("Bus"))->add_component<Event_Target>();
    // Both callbacks are kept in variables because On_Event and Off_Event must be given equal ones
    // for the removal to find its listener.
    const auto with = bl::callback1<Event_Payload>::bind<&probe::Take>(p);
    const auto without = p->hit();

    bus->Emit_Event(Alpha::A0);
    EXPECT_EQ(bus->Event_Count(), 0u); // emitting creates no entry

    bus->On_Event(Alpha::A0, with);
    bus->On_Event(Alpha::A1, without);
    bus->Emit_Event(Alpha::A0);                      // no listener without payload under A0
    bus->Emit_Event(Alpha::A1, Event_Payload(5));    // no listener with payload under A1
    bus->Emit_Event(Beta::B0, Event_Payload(5));     // same number, other enumeration
    EXPECT_TRUE(p->payloads.empty());
    EXPECT_TRUE(p->at.empty());

    bus->Emit_Event(Alpha::A0, Event_Payload("text"));
    ASSERT_EQ(p->payloads.size(), 1u);
    // A payload made from text alone leaves the number at 0, and one made from a number alone
    // leaves the text empty.
    EXPECT_EQ(p->payloads[0].i1, 0);
    EXPECT_EQ(p->payloads[0].s1, "text");
    bus->Emit_Event(Alpha::A0, Event_Payload(7));
    EXPECT_EQ(p->payloads[1].s1, "");
    EXPECT_EQ(p->payloads[1].i1, 7);

    bus->Off_Event(Alpha::A0, with);
    bus->Emit_Event(Alpha::A0, Event_Payload(1, "x"));
    EXPECT_EQ(p->payloads.size(), 2u);
    EXPECT_EQ(bus->Event_Count(), 2u); // the emptied event stays
    bus->Off_Event(Beta::B0, without); // never subscribed: ignored
}

TEST(Extensions, FindObjectsWithTagIsDepthFirstPreorderWithoutTheParent) {
    game_object parent("P");
    parent.tag = "Police";
    EXPECT_TRUE(Extensions::FindObjectsWithTag(parent, "Police").empty());
    auto* a = parent.add_child(std::make_unique<game_object>("A"));
    a->tag = "Police";
    auto* a1 = a->add_child(std::make_unique<game_object>("A1"));
    a1->tag = "Police";
    auto* b = parent.add_child(std::make_unique<game_object>("B"));
    b->tag = "Police";
    // C has no tag itself, yet the search must go on below it to find C1.
    auto* c = parent.add_child(std::make_unique<game_object>("C"));
    auto* c1 = c->add_child(std::make_unique<game_object>("C1"));
    c1->tag = "Police";
    // Each match comes before its own descendants, and siblings keep the order they were added in:
    // A, then A1 below it, then B, then C1.
    EXPECT_EQ(Extensions::FindObjectsWithTag(parent, "Police"), (std::vector<game_object*>{a, a1, b, c1}));
    EXPECT_TRUE(Extensions::FindObjectsWithTag(parent, "police").empty()); // exact comparison
}

TEST(Extensions, RotateTurnsCounterClockwiseForPositiveAngles) {
    struct row { bl::vec2 in; float deg; bl::vec2 out; };
    // Turning (1, 0) by 90 degrees gives (cos 90, sin 90) = (0, 1). The comparison needs a
    // tolerance because the cosine of a rounded right angle is not exactly 0.
    for (const row& r : {row{{1, 0}, 90, {0, 1}}, row{{0, 1}, 90, {-1, 0}}, row{{1, 0}, -90, {0, -1}}}) {
        const bl::vec2 got = Extensions::Rotate(r.in, r.deg);
        EXPECT_NEAR(got.x, r.out.x, 1e-6);
        EXPECT_NEAR(got.y, r.out.y, 1e-6);
    }
    const vec3 z = Extensions::Rotate_Z({1, 0, 5}, 180);
    EXPECT_NEAR(z.x, -1, 1e-6);
    EXPECT_NEAR(z.y, 0, 1e-6);
    // The z part takes no part in the turn, so it is compared exactly.
    EXPECT_EQ(z.z, 5);
}

TEST(Extensions, LoopAllCallsInOrderAndSkipsAnUnsetCallback) {
    std::vector<int> seen;
    Extensions::LoopAll(std::vector<int>{}, [&](int v) { seen.push_back(v); });
    EXPECT_TRUE(seen.empty());
    Extensions::LoopAll(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
    Extensions::LoopAll(std::vector<int>{1}, bl::callback1<int>{}); // unset: nothing, no crash
    int count = 0;
    // This form hands over no element; the callback takes no argument and is simply run once for
    // each one.
    Extensions::LoopAll_Untyped(std::vector<char>{'a', 'b'}, [&] { ++count; });
    EXPECT_EQ(count, 2);
}

TEST_F(Frame, PositionShakerFollowsItsFormulaAtQuarterPeriods) {
    auto* o = w.main_scene()->add_root(std::make_unique<game_object>("Shaken"));
    o->set_local_position({1, 2, 3});
    o->add_component<Object_Position_Shaker>();
    // The game clock is at 0 until the first frame; run frames landing on exact times.
    const double quarter = std::numbers::pi / 16;
    // The expected values fit base + 0.05 * sin(8t), whose period is pi/4 s. At t = pi/16 the sine
    // is 1, so every axis stands 0.05 above its base.
    w.frame(static_cast<float>(quarter));
    vec3 p1 = o->local_position();
    EXPECT_NEAR(p1.x, 1.05, 1e-5);
    EXPECT_NEAR(p1.y, 2.05, 1e-5);
    EXPECT_NEAR(p1.z, 3.05, 1e-5);
    // A double frame skips the middle of the wave and lands on t = 3 * pi/16, where the sine is -1
    // and the offset is -0.05.
    w.frame(static_cast<float>(2 * quarter));
    vec3 p3 = o->local_position();
    EXPECT_NEAR(p3.x, 0.95, 1e-5);
    EXPECT_NEAR(p3.z, 2.95, 1e-5);
    w.frame(static_cast<float>(quarter)); // half a period... and a full one: back at base
    EXPECT_NEAR(o->local_position().y, 2, 1e-5);
}

TEST_F(Frame, ShakerBaseIsTakenAtStartAndAmountIsPerAxis) {
    auto* o = w.main_scene()->add_root(std::make_unique<game_object>("Shaken"));
    auto* s = o->add_component<Object_Scale_Shaker>();
    // With 0 on x and z only y may move: at the quarter period it reaches 1 + 0.2 * 1 = 1.2, while
    // x stays at 1.
    s->Animate_Amount = {0, 0.2f, 0};
    w.frame(static_cast<float>(std::numbers::pi / 16));
    EXPECT_EQ(s->Base_Scale, (vec3{1, 1, 1}));
    EXPECT_NEAR(o->local_scale().x, 1, 1e-6);
    EXPECT_NEAR(o->local_scale().y, 1.2, 1e-5);
}

TEST(Rotator, QuarterTurnPerSecondAtAnyFrameRate) {
    for (int fps : {30, 60}) {
        bl::world w;
        auto s = std::make_unique<bl::scene>("main");
        auto* o = s->add_root(std::make_unique<game_object>("Spin"));
        o->add_component<Object_Rotator>()->Rotation = {0, 90, 0};
        w.load_main_scene(std::move(s));
        // A frame of zero length lets the component start without moving the clock, so the loop
        // below adds exactly one second, in 30 or in 60 frames.
        w.frame(0); // start
        for (int i = 0; i < fps; ++i) w.frame(1.0f / static_cast<float>(fps));
        EXPECT_NEAR(o->local_euler().y, 90, 1e-3) << fps << " fps";
    }
}

} // namespace
