// Pointer input: gating and fan-out of the three pointer streams, and the floating joystick.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"
#include "input/Input_Control.h"
#include "input/Joystick_Control.h"
#include "input/input_types.h"
#include "platform/scene_data/type_registry.h"
#include "platform/ui/ui_types.h"

namespace {

using bl::game_object;
using bl::vec2;

// Records what each stream delivers to it.
class recorder : public bl::component {
public:
    // One list per stream, in order of arrival, so a test can compare the number of deliveries as
    // well as their values.
    std::vector<vec2> downs, ups, drags, sticks;
    void Down(vec2 p) { downs.push_back(p); }
    void Up(vec2 p) { ups.push_back(p); }
    void Drag(vec2 d) { drags.push_back(d); }
    void Stick(vec2 v) { sticks.push_back(v); }
    // These four helpers bind a new callback on each call. Two built from the same method compare
    // equal, so a test can remove a listener without keeping the callback it added.
    Pointer_Callback down() { return Pointer_Callback::bind<&recorder::Down>(this); }
    Pointer_Callback up() { return Pointer_Callback::bind<&recorder::Up>(this); }
    Pointer_Callback drag() { return Pointer_Callback::bind<&recorder::Drag>(this); }
    Pointer_Callback stick() { return Pointer_Callback::bind<&recorder::Stick>(this); }
};

// A drag listener that unsubscribes itself the first time it is called.
class one_shot_drag : public bl::component {
public:
    int calls = 0;
    // The removal happens while the input control is still walking its drag list. It goes through
    // the global, so the world must have been loaded with its bootstrap first.
    void Drag(vec2) {
        ++calls;
        GDG::Input_Control->Remove_Drag_Listener(cb());
    }
    Pointer_Callback cb() { return Pointer_Callback::bind<&one_shot_drag::Drag>(this); }
};

// A main scene with the bootstrap and the input control carrying the joystick.
struct Input : ::testing::Test {
    // Owns the scene and, through it, the objects the raw pointers below refer to. They are good
    // until build() runs again and replaces the world.
    std::unique_ptr<bl::world> w;
    Input_Control* input = nullptr;
    Joystick_Control* joystick = nullptr;
    recorder* rec = nullptr;

    void SetUp() override { build(); }
    void TearDown() override { GDG::Clear(); }

    // A fresh world each time, so a table of cases can start every case from scratch.
    void build() {
        // The globals are cleared before the assignment below destroys the old world, so they do
        // not go on naming its objects.
        GDG::Clear();
        w = std::make_unique<bl::world>();
        auto s = std::make_unique<bl::scene>("main");
        auto* mgc = s->add_root(std::make_unique<game_object>("Main_Game_Control"))->add_component<Main_Game_Control>();
        auto* input_object = s->add_root(std::make_unique<game_object>("Input_Control"));
        input = input_object->add_component<Input_Control>();
        joystick = input_object->add_component<Joystick_Control>();
        rec = s->add_root(std::make_unique<game_object>("Listener"))->add_component<recorder>();
        // Set before the load, as scene data would have it. The pointers taken above survive the
        // move of the scene, because only its ownership changes hands.
        mgc->Input_Control = input;
        w->load_main_scene(std::move(s));
    }

    // Call this after build(), which makes a new recorder with no subscriptions. The joystick's
    // reports are a separate list and are subscribed to separately.
    void listen_to_pointer() {
        input->Add_Pointer_Down_Listener(rec->down());
        input->Add_Pointer_Up_Listener(rec->up());
        input->Add_Drag_Listener(rec->drag());
    }
};

TEST_F(Input, SetUpFindsAndInitialisesTheJoystickOnItsObject) {
    // build() adds the joystick to the same object but does not assign this field, so a match
    // means that the input control found it by itself.
    EXPECT_EQ(input->Joystick_Control, joystick);
    joystick->Add_Joystick_Listener(rec->stick());
    input->On_Pointer_Down({0, 0});
    input->On_Drag({50, 0});
    ASSERT_EQ(rec->sticks.size(), 1u);
    // With the default radius of 100 px, a 50 px drag reports 50 / 100 = 0.5.
    EXPECT_FLOAT_EQ(rec->sticks[0].x, 0.5f);
}

TEST_F(Input, DisableReleasesTheHeldPointerAtItsTrackedPositionOnce) {
    listen_to_pointer();
    input->On_Pointer_Down({100, 200});
    input->On_Drag({30, 0});
    input->On_Drag({20, -10});
    input->Disable_Input();
    // The second call finds the pointer already released, so the single entry expected in ups
    // below covers the repeat too.
    input->Disable_Input();

    EXPECT_EQ(rec->downs, (std::vector<vec2>{{100, 200}}));
    // Drag listeners see each delta, never the accumulated position.
    EXPECT_EQ(rec->drags, (std::vector<vec2>{{30, 0}, {20, -10}}));
    // The press position plus both deltas: 100 + 30 + 20 = 150 and 200 + 0 - 10 = 190.
    EXPECT_EQ(rec->ups, (std::vector<vec2>{{150, 190}}));
}

TEST_F(Input, DisableWithoutAFingerDownSendsNoRelease) {
    listen_to_pointer();
    input->Disable_Input();
    EXPECT_TRUE(rec->ups.empty());
}

TEST_F(Input, EventsWhileDisabledAreDroppedAndNothingIsReplayed) {
    listen_to_pointer();
    input->Disable_Input();
    input->On_Pointer_Down({10, 10});
    input->On_Drag({5, 5});
    input->On_Pointer_Up({15, 15});
    input->Enable_Input();
    EXPECT_TRUE(rec->downs.empty());
    EXPECT_TRUE(rec->drags.empty());
    EXPECT_TRUE(rec->ups.empty());

    // A drag and a release after enabling are forwarded although no press was.
    input->On_Drag({7, 0});
    input->On_Pointer_Up({300, 400});
    EXPECT_EQ(rec->drags, (std::vector<vec2>{{7, 0}}));
    EXPECT_EQ(rec->ups, (std::vector<vec2>{{300, 400}}));
    // No press was forwarded, so disabling now releases nothing.
    input->Disable_Input();
    // The one entry is the release forwarded by hand above. A second one would mean that a drag
    // alone had counted as a held pointer.
    EXPECT_EQ(rec->ups.size(), 1u);
}

TEST_F(Input, DuplicateListenerIsCalledTwiceAndOneRemovalTakesOne) {
    input->Add_Drag_Listener(rec->drag());
    input->Add_Drag_Listener(rec->drag());
    input->On_Drag({1, 0});
    EXPECT_EQ(rec->drags.size(), 2u);

    input->Remove_Drag_Listener(rec->drag()); // a fresh callback, equal to the added ones
    input->On_Drag({2, 0});
    // Two calls from the first drag and one from the second: one of the two equal entries is still
    // subscribed.
    EXPECT_EQ(rec->drags.size(), 3u);

    input->Remove_Drag_Listener(rec->drag());
    input->Remove_Drag_Listener(rec->drag()); // not in the list any more: nothing happens
    input->On_Drag({3, 0});
    EXPECT_EQ(rec->drags.size(), 3u);
}

// The quitter sits in slot 0 and the recorder in slot 1. When the quitter leaves during its own
// call, the recorder slides into slot 0, which the pass has already gone by, so the first drag
// does not reach it. The second drag finds it there.
TEST_F(Input, ListenerRemovingItselfMakesTheNextOneMissThatEventOnly) {
    auto* quitter = rec->object().add_component<one_shot_drag>();
    input->Add_Drag_Listener(quitter->cb());
    input->Add_Drag_Listener(rec->drag());

    input->On_Drag({1, 0});
    EXPECT_EQ(quitter->calls, 1);
    EXPECT_TRUE(rec->drags.empty());

    input->On_Drag({2, 0});
    EXPECT_EQ(quitter->calls, 1);
    EXPECT_EQ(rec->drags, (std::vector<vec2>{{2, 0}}));
}

// ---------------------------------------------------------------- joystick

using Joystick = Input;

// For press and release v is the pointer's position, for drag it is the movement since the last
// event, and disable ignores it.
struct joystick_step {
    enum kind { press, drag, release, disable } what;
    vec2 v;
};

// The steps are played in order on a fresh world, and sent lists the complete series of joystick
// reports they must cause; an empty list means silence.
struct joystick_case {
    const char* name;
    std::vector<joystick_step> steps;
    std::vector<vec2> sent;
};

TEST_F(Joystick, ReportsFollowDeadZoneCapAndFloatingCentre) {
    using S = joystick_step;
    // Expected values follow from a dead zone of 20 px and a radius of 100 px. In the case beyond
    // the radius, 150 px is capped to 1 and the centre moves 50 px after the finger; going back 30
    // px then leaves 70 px, so 0.7. A fixed centre would still have 120 px and report 1. A release
    // or disable sends a zero only if the last report was not zero already.
    const std::vector<joystick_case> cases = {
        {"tap without a drag", {{S::press, {500, 500}}, {S::release, {500, 500}}}, {}},
        {"inside the dead zone", {{S::press, {500, 500}}, {S::drag, {15, 0}}, {S::release, {515, 500}}}, {}},
        {"exactly on the dead zone", {{S::press, {500, 500}}, {S::drag, {20, 0}}}, {{0.2f, 0}}},
        {"beyond the radius drags the centre along",
         {{S::press, {500, 500}}, {S::drag, {150, 0}}, {S::drag, {-30, 0}}},
         {{1, 0}, {0.7f, 0}}},
        {"exactly on the radius is not capped",
         {{S::press, {0, 0}}, {S::drag, {60, 80}}, {S::drag, {-30, -40}}},
         {{0.6f, 0.8f}, {0.3f, 0.4f}}},
        {"a change below 1e-5 is not sent",
         {{S::press, {0, 0}}, {S::drag, {50, 0}}, {S::drag, {0, 3e-6f}}, {S::release, {50, 0}}},
         {{0.5f, 0}, {0, 0}}},
        {"disabling input mid-drag sends one zero",
         {{S::press, {500, 500}}, {S::drag, {50, 0}}, {S::disable, {}}, {S::disable, {}}},
         {{0.5f, 0}, {0, 0}}},
    };
    for (const joystick_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world per case, because the joystick compares with the last vector it sent and
        // would carry that over from the case before.
        build();
        joystick->Add_Joystick_Listener(rec->stick());
        for (const S& s : c.steps) {
            switch (s.what) {
            case S::press: input->On_Pointer_Down(s.v); break;
            case S::drag: input->On_Drag(s.v); break;
            case S::release: input->On_Pointer_Up(s.v); break;
            case S::disable: input->Disable_Input(); break;
            }
        }
        // The counts must agree before the loop below indexes both lists. A mismatch ends the
        // whole test, so later cases are not run.
        ASSERT_EQ(rec->sticks.size(), c.sent.size());
        for (size_t i = 0; i < c.sent.size(); ++i) {
            EXPECT_FLOAT_EQ(rec->sticks[i].x, c.sent[i].x) << "report " << i;
            EXPECT_FLOAT_EQ(rec->sticks[i].y, c.sent[i].y) << "report " << i;
        }
    }
}

TEST_F(Joystick, VectorIsInPixelsAndTheNextGestureStartsFromTheLastReport) {
    joystick->Add_Joystick_Listener(rec->stick());
    input->On_Pointer_Down({0, 0});
    input->On_Drag({0, 40});
    // Vector() gives the offset in pixels, while the listener was sent the same offset divided by
    // the radius, 0.4.
    EXPECT_EQ(joystick->Vector(), (vec2{0, 40}));
    // A new press resets nothing: the first drag reports against the last vector sent.
    input->On_Pointer_Down({300, 300});
    input->On_Drag({0, 40});
    // The second gesture also ends 40 px from its own press, which equals the last report, so
    // nothing new is sent and the count stays at 1.
    EXPECT_EQ(rec->sticks.size(), 1u);
}

TEST_F(Joystick, DeadZoneAndRadiusComeFromSceneData) {
    bl::type_registry reg;
    bl::register_ui_types(reg);
    register_input_types(reg);
    const bl::component_type* type = reg.find_type("Joystick_Control");
    // Stops the test here if the type is not registered, since the field lookups below go through
    // this pointer.
    ASSERT_NE(type, nullptr);
    bl::template_table templates;
    bl::read_context ctx(reg, templates, "main.json");
    bl::json_document::outcome parsed;
    const std::string dead_zone_text = "35", scale_text = "50";
    const auto dead_zone = bl::json_document::parse(dead_zone_text, 1, parsed);
    const auto scale = bl::json_document::parse(scale_text, 1, parsed);
    // The field readers write straight into the joystick of the loaded scene, and the drags that
    // follow must use the new values.
    ASSERT_TRUE(type->find_field("Dead_Zone")->read(*joystick, dead_zone.root(), ctx));
    ASSERT_TRUE(type->find_field("Joystick_Scale")->read(*joystick, scale.root(), ctx));

    joystick->Add_Joystick_Listener(rec->stick());
    input->On_Pointer_Down({0, 0});
    // 30 px would pass the default dead zone of 20 px, so silence here shows that the value 35 is
    // in use.
    input->On_Drag({30, 0}); // inside the wider dead zone
    EXPECT_TRUE(rec->sticks.empty());
    input->On_Drag({10, 0}); // 40 px of a 50 px radius
    ASSERT_EQ(rec->sticks.size(), 1u);
    // 30 + 10 = 40 px, and 40 / 50 = 0.8. The default radius would have given 0.4.
    EXPECT_FLOAT_EQ(rec->sticks[0].x, 0.8f);
}

} // namespace
