// Gameplay: the player's movement, doors and the wanted meter, radars, police zones and
// officers, dollars, the finish, and the camera rig, played through a world whose main scene
// has the bootstrap, Game_Control, Input_Control and the camera rig, with the level scene
// tests/fixtures/gameplay/Course.json loaded and played by Game_Control.
//
// The course objects stand far apart along x, so the player touches one only when a test
// puts her on it; the contact then comes from the physics at the next physics step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "audio/Audio_Control.h"
#include "bot/bot_player.h"
#include "frame/GDG.h"
#include "frame/Main_Game_Control.h"
#include "gameplay/Camera_Control.h"
#include "gameplay/Door.h"
#include "gameplay/PlayerContainer.h"
#include "gameplay/PlayerInteractions.h"
#include "gameplay/Player_Control.h"
#include "gameplay/Police.h"
#include "gameplay/RenderedPlayer.h"
#include "input/Input_Control.h"
#include "shop/Shop_Control.h"
#include "shop/Shop_Item.h"
#include "ui/Tutorial_Control.h"
#include "ui/Tutorial_Elements.h"
#include "ui/UI_Control.h"
#include "level/Game_Control.h"
#include "shop/Shop_Control.h"
#include "shop/Shop_Item.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_effect.h"
#include "platform/anim/tween.h"
#include "platform/physics/physics_world.h"
#include "platform/render_data/camera.h"
#include "platform/ui/ui_rect.h"
#include "platform/run/game_session.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/services/analytics_clients.h"
#include "platform/services/debug_log.h"
#include "platform/services/haptics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/silent_audio_device.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "registry_reset.h"

namespace {

using bl::game_object;
using bl::vec3;

constexpr float step_time = 0.02f; // one frame, one physics step

// The registry is filled once, on the first call, as a side effect of initializing `filled`; later
// calls return the same object. `filled` must stay below `reg`, which its initializer uses, and is
// cast to void because nothing else reads it.
const bl::type_registry& registry() {
    static bl::type_registry reg;
    static const bool filled = (register_game_types(reg), true);
    (void)filled;
    return reg;
}

// The game section's side: starts play when the level is ready and notes the outcome.
class outcome : public bl::component {
public:
    // Runs when the level is loaded but not yet being played, so a test can move the player or add
    // officers that must be there when play starts.
    std::function<void()> before_play;
    int completed = 0, failed = 0;
    // -1 stands for "not reported". The other values are game times, which the finish tests
    // compare with the moment she crossed the line.
    double completed_at = -1, failed_at = -1;
    void Ready() {
        if (before_play) before_play();
        GDG::Game_Control->Play_Level();
    }
    void Completed() {
        ++completed;
        completed_at = time().game_time;
    }
    void Failed() {
        ++failed;
        failed_at = time().game_time;
    }
};

// The order of the members matters, since they are destroyed in reverse. The world goes first,
// while the scene source it points to and the log sink still exist; the sink is then taken out
// before the log it writes to.
struct course {
    registry_reset reset;
    bl::capture_log_sink log;
    bl::scoped_log_sink sink{log};
    bl::scene_file_source source{registry(), BRIGHTLANE_FIXTURES "/gameplay"};
    bl::world w;
    Game_Control* gc = nullptr;
    Input_Control* input = nullptr;
    Camera_Control* rig = nullptr;
    outcome* result = nullptr;
    bl::scene* level = nullptr;
    Player_Control* pc = nullptr;
    PlayerContainer* container = nullptr;
    PlayerInteractions* player = nullptr;

    // Builds the main scene, loads it, asks Game_Control for the level and runs one frame. When it
    // returns, the level is loaded, before_play has run and play is on, but the player still waits
    // for her first touch.
    explicit course(std::function<void()> before_play = {}) {
        w.add_system<bl::physics_world>();
        w.add_system<bl::tween_system>();
        w.add_system<bl::animator_system>();
        w.add_system<bl::particle_system>();
        w.set_scene_source(&source);
        auto s = std::make_unique<bl::scene>("main");
        auto* mgc = s->add_root(std::make_unique<game_object>("Main_Game_Control"))->add_component<Main_Game_Control>();
        gc = s->add_root(std::make_unique<game_object>("Game_Control"))->add_component<Game_Control>();
        input = s->add_root(std::make_unique<game_object>("Input_Control"))->add_component<Input_Control>();
        game_object* rig_object = s->add_root(std::make_unique<game_object>("Camera_Rig"));
        rig = rig_object->add_component<Camera_Control>();
        auto main_camera = std::make_unique<game_object>("Main_Camera");
        main_camera->set_local_position({0, 6, -8});
        main_camera->set_local_euler({25, 0, 0});
        rig->Main_Camera = main_camera->add_component<bl::camera>();
        auto final_camera = std::make_unique<game_object>("Final_Camera");
        final_camera->set_local_position({4, 3, 6});
        final_camera->set_local_euler({10, -150, 0});
        // Hidden from the start; SetFinalCamera is what shows it. Its pose here is the one the
        // glide must end on.
        final_camera->set_active(false);
        rig->Final_Camera = final_camera->add_component<bl::camera>();
        // The rig object takes ownership only now. Main_Camera and Final_Camera, set above, stay
        // valid because moving a unique_ptr does not move the object it owns.
        rig_object->add_child(std::move(main_camera));
        rig_object->add_child(std::move(final_camera));
        result = s->add_root(std::make_unique<game_object>("Game_Section"))->add_component<outcome>();
        result->before_play = std::move(before_play);
        // These links are made before the load, because the bootstrap fills GDG in its creation
        // step and outcome::Ready later reaches Game_Control through GDG.
        mgc->Game_Control = gc;
        mgc->Input_Control = input;
        mgc->Camera_Control = rig;
        w.load_main_scene(std::move(s));

        gc->Levels = {"Course"};
        gc->Start_Level(bl::callback::bind<&outcome::Ready>(result), bl::callback::bind<&outcome::Completed>(result),
                        bl::callback::bind<&outcome::Failed>(result));
        w.frame(0); // the load completes at this frame's scene step, and play starts
        // The main scene is scene 0, so the level is scene 1. The pointer is null if the level did
        // not load, which the first test checks before it uses anything else.
        level = w.scene_count() > 1 ? w.scene_at(1) : nullptr;
        pc = GDG::Player_Control;
        if (pc) {
            container = pc->Container;
            player = pc->Interactions;
        }
    }

    // Looks in the level scene only; the rig and the other objects of the main scene are reached
    // through the members above. The path must exist, and a missing one is printed with the
    // failure.
    game_object& at(const std::string& path) const {
        game_object* o = level->find_path(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T> T& get(const std::string& path) const {
        T* c = at(path).get_component<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }
    game_object& player_object() const { return player->object(); }

    void frames(int n, float dt = step_time) {
        for (int i = 0; i < n; ++i) w.frame(dt);
    }
    // Rounds to the nearest whole number of frames, so a quotient that falls a hair below an
    // integer does not lose a frame. For example, 0.48 s is 24 frames and 2.5 s is 125.
    void advance(double seconds) { frames(static_cast<int>(std::lround(seconds / step_time))); }
    // Puts the player on an object (plus an offset) and runs the physics step that finds
    // the contact.
    void touch(const std::string& path, vec3 offset = {}) {
        // She is placed there directly, without walking. The frame that finds the contact also
        // moves the game on by 0.02 s, and tests that check delays have to count it.
        player_object().set_world_position(at(path).world_position() + offset);
        frames(1);
    }
    // Takes her off everything, so the next touch of the same object is a new contact.
    void step_aside() {
        // Takes a frame of 0.02 s as well. Without it a second touch of the same object could find
        // her still in contact, and no new contact would begin.
        player_object().set_world_position({-500, 0, -500});
        frames(1);
    }

    const std::string& state(const std::string& path) const { return get<bl::animator>(path).current_state(); }
    const std::string& player_state() const { return player->GetAnimator()->current_state(); }
    bool warning() const { return get<bl::animator>("/UI/Wanted/Siren").get_bool("_isWarning"); }
    float fill() const { return get<bl::ui_image>("/UI/Wanted/Fill").fill_amount; }
    // Looks at the object's own flag only, so a piece below a hidden parent still counts as shown.
    bool shown(const std::string& path) const { return at(path).active_self(); }
};

// Path prefix of the pieces of clothing the player can wear; tests append names such as
// "Top_Blue".
const std::string model = "/Level_Control/Player/Model/";

// ---------------------------------------------------------------- movement

TEST(Gameplay, LevelLoadsAndLinksThePlayer) {
    course c;
    ASSERT_NE(c.level, nullptr);
    ASSERT_NE(c.pc, nullptr);
    EXPECT_TRUE(c.gc->Playing);
    EXPECT_EQ(c.container, &c.get<PlayerContainer>("/Level_Control/Player"));
    EXPECT_EQ(c.player, &c.get<PlayerInteractions>("/Level_Control/Player"));
    EXPECT_EQ(c.player_state(), "Idle");
    EXPECT_EQ(c.get<bl::ui_text>("/UI/Dollars").text, "0");
    // The message is evaluated only when the check fails, which is when there is a line for
    // front() to return.
    EXPECT_TRUE(c.log.lines.empty()) << c.log.lines.front();
}

TEST(Gameplay, PlayerStandsUntilTheFirstTouchThenWalksAtForwardSpeed) {
    course c;
    c.frames(30);
    EXPECT_EQ(c.player_object().world_position(), (vec3{0, 0, 0}));
    // Steering works while she waits.
    c.input->On_Pointer_Down({500, 900});
    c.input->On_Drag({100, 0});
    c.input->On_Pointer_Up({600, 900});
    // 100 pixels at 0.015 units each are 1.5 units. No frame has run since the drag, so the
    // steering takes effect inside On_Drag itself.
    EXPECT_FLOAT_EQ(c.player_object().world_position().x, 1.5f);
    EXPECT_FALSE(c.shown("/UI/Tap_To_Start"));
    EXPECT_EQ(c.player_state(), "Walking");
    c.advance(1);
    // 50 frames of 0.02 s at 5 units per second.
    EXPECT_NEAR(c.player_object().world_position().z, 5.0f, 1e-4f);

    // A later touch restarts nothing: the walk animation keeps its time.
    c.frames(10);
    const float walked_for = c.player->GetAnimator()->state_time();
    c.input->On_Pointer_Down({500, 900});
    EXPECT_EQ(c.player_state(), "Walking");
    // Had the second press started the walk again, the state time would be back at 0.
    EXPECT_FLOAT_EQ(c.player->GetAnimator()->state_time(), walked_for);
    EXPECT_FALSE(c.shown("/UI/Tap_To_Start"));
}

TEST(Gameplay, ThePromptGoesWithTheLevelsEndWhenSheWasNeverSetGoing) {
    course c;
    ASSERT_TRUE(c.shown("/UI/Tap_To_Start"));
    c.pc->Level_Failed();
    EXPECT_FALSE(c.shown("/UI/Tap_To_Start")) << "nothing to tap for under the failed screen";
}

TEST(Gameplay, SteeringMovesPointZeroOneFivePerPixelWithinTheBounds) {
    struct step {
        float drag_x, drag_y, x_after;
    };
    // The rows share one course, so each starts from where the one before left her. The fifth drag
    // would take her from 3 to 3 - 15 = -12 and is held at -3; the last then gives -3 + 20 * 0.015
    // = -2.7.
    const step steps[] = {
        {100, 0, 1.5f},    // 1.5 units
        {100, 0, 3.0f},    // up to the right bound
        {100, 0, 3.0f},    // and no further
        {0, 250, 3.0f},    // a vertical drag moves nothing
        {-1000, 0, -3.0f}, // clamped at the left bound
        {20, -40, -2.7f},
    };
    course c;
    c.input->On_Pointer_Down({500, 900});
    for (const step& s : steps) {
        SCOPED_TRACE(s.drag_x);
        c.input->On_Drag({s.drag_x, s.drag_y});
        EXPECT_NEAR(c.player_object().world_position().x, s.x_after, 1e-5f);
        EXPECT_EQ(c.player_object().world_position().y, 0);
    }
}

TEST(Gameplay, FinishedPlayerNeitherAdvancesNorSteers) {
    course c;
    c.input->On_Pointer_Down({500, 900});
    c.frames(10);
    // Set by hand, without the finish line, so the test shows that this flag alone stops both the
    // walking and the steering.
    c.container->IsFinished = true;
    const vec3 stopped = c.player_object().world_position();
    c.input->On_Drag({100, 0});
    c.advance(1);
    EXPECT_EQ(c.player_object().world_position(), stopped);
}

// ---------------------------------------------------------------- doors and the meter

TEST(Gameplay, MeterAfterOneDoorFromFull) {
    struct row {
        int change, meter;
        bool warning;
    };
    // The meter starts at 100 and the door takes its change off. The rows on either side of the
    // limit show where the siren starts: 60 sets it off, 59 does not.
    const row rows[] = {
        {45, 55, false}, {30, 70, true}, {40, 60, true}, {41, 59, false},
        {-20, 120, true}, // a door may raise the meter, past full too
        {150, -50, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.change);
        // A new course for each row, because the door is used up and the meter has moved.
        course c;
        c.get<Door>("/Course/Door_Top_A").ChangeRatio = r.change;
        c.touch("/Course/Door_Top_A");
        EXPECT_EQ(c.player->GetWantedRatio(), r.meter);
        // The display slides there rather than jumping.
        c.advance(PlayerInteractions::Meter_Slide_Duration);
        // The fill is not held between 0 and 1: a meter of 120 shows as 1.2 and one of -50 as
        // -0.5.
        EXPECT_FLOAT_EQ(c.fill(), static_cast<float>(r.meter) / 100.0f);
        EXPECT_EQ(c.warning(), r.warning);
    }
}

TEST(Gameplay, AtADoorTheMeterSlidesDownAndSheReturnsToHerSizeAfterAPop) {
    course c;
    game_object& body = c.at("/Level_Control/Player/Model");
    c.touch("/Course/Door_Top_A"); // 45: from 1 to 0.55
    // The touch has run a single frame, so the slide has only begun and the fill must lie strictly
    // between its two ends.
    const float sliding = c.fill();
    EXPECT_LT(sliding, 1.0f);
    EXPECT_GT(sliding, 0.55f);
    EXPECT_GT(body.local_scale().y, 1.0f) << "she pops as the piece changes";
    c.frames(3);
    EXPECT_LT(c.fill(), sliding);
    c.advance(PlayerInteractions::Meter_Slide_Duration);
    EXPECT_FLOAT_EQ(c.fill(), 0.55f);
    EXPECT_EQ(body.local_scale(), (vec3{1, 1, 1}));
    // A radar fills it at once.
    c.touch("/Course/Radar");
    // Read after the one frame of the touch, with no time for a slide, so the radar must have set
    // the fill directly.
    EXPECT_FLOAT_EQ(c.fill(), 1);
}

TEST(Gameplay, TwoDoorsWithinAQuarterSecondCountOnce) {
    course c;
    c.touch("/Course/Door_Top_A"); // Top_Blue, 45
    EXPECT_EQ(c.player->top, &c.at(model + "Top_Blue"));
    EXPECT_EQ(c.player->GetWantedRatio(), 55);
    // Five frames and the one inside the next touch make the 0.12 s between the two contacts.
    c.frames(5);
    c.touch("/Course/Door_Bottom"); // 0.12 s later: ignored
    EXPECT_EQ(c.player->bottom, &c.at(model + "Bottom_Jeans"));
    EXPECT_TRUE(c.shown(model + "Bottom_Jeans"));
    EXPECT_FALSE(c.shown(model + "Bottom_Skirt"));
    EXPECT_EQ(c.player->GetWantedRatio(), 55);
    // A door that comes too soon does not even open, besides leaving the outfit and the meter
    // alone.
    EXPECT_EQ(c.state("/Course/Door_Bottom"), "Door_Idle");
    // The gate opens again 0.25 s after the first door; this contact comes 0.3 s after it.
    c.step_aside();
    // Counting from the first door: 0.12 s at the ignored contact, 0.02 s for stepping aside, 0.14
    // s here and 0.02 s in the touch below give 0.30 s, past the 0.25 s gate.
    c.frames(7);
    c.touch("/Course/Door_Shoes");
    EXPECT_EQ(c.player->shoes, &c.at(model + "Shoes_Sneakers"));
    // 55 less the 10 of this door. The ignored door has taken nothing off.
    EXPECT_EQ(c.player->GetWantedRatio(), 45);
}

TEST(Gameplay, AtZeroOrBelowTheMeterStaysWhileTheOutfitStillChanges) {
    // 100 brings the meter to exactly 0 and 130 to -30, so both the edge and a value below it are
    // covered.
    for (int first : {100, 130}) {
        SCOPED_TRACE(first);
        course c;
        c.get<Door>("/Course/Door_Top_A").ChangeRatio = first;
        c.touch("/Course/Door_Top_A");
        const int meter = 100 - first;
        c.step_aside();
        // Lets the 0.25 s gate pass. Otherwise the second door would be ignored for coming too
        // soon, and the unchanged meter would prove nothing.
        c.advance(0.3);
        const bool siren = c.warning();
        c.touch("/Course/Door_Bottom");
        EXPECT_EQ(c.player->GetWantedRatio(), meter);
        EXPECT_FLOAT_EQ(c.fill(), static_cast<float>(meter) / 100.0f);
        EXPECT_EQ(c.warning(), siren);
        EXPECT_EQ(c.player->bottom, &c.at(model + "Bottom_Skirt"));
        EXPECT_EQ(c.player_state(), "Jump");
    }
}

TEST(Gameplay, DoorOpensItsCabinThenHidesWhileItsParticlesPlayOn) {
    course c;
    c.touch("/Course/Door_Top_A");
    EXPECT_FALSE(c.shown("/Course/Door_Top_A/Cabin/Sample"));
    EXPECT_EQ(c.state("/Course/Door_Top_A"), "Door_Cabin_Open");
    auto& puff = c.get<bl::particle_effect>("/Course/Door_Top_A/Puff");
    // Detached from the door, so that hiding the door does not take the puff with it; the checks
    // at the end of the test rely on this.
    EXPECT_TRUE(puff.detached());
    EXPECT_TRUE(puff.is_playing());
    // The door hides between 0.80 s and 0.84 s after the contact, and the two advances look just
    // before and just after.
    c.advance(0.8);
    EXPECT_TRUE(c.shown("/Course/Door_Top_A"));
    c.advance(0.04);
    EXPECT_FALSE(c.shown("/Course/Door_Top_A"));
    EXPECT_TRUE(puff.is_playing());
    EXPECT_FALSE(puff.particles().empty());
}

TEST(Gameplay, HairDoorAlsoHidesTheHairOnItsStand) {
    course c;
    c.touch("/Course/Door_Hair");
    EXPECT_FALSE(c.shown("/Course/Door_Hair/Cabin/Sample"));
    EXPECT_FALSE(c.shown("/Course/Door_Hair/Stand/Hair_On_Stand"));
    // Only the hair is taken off the stand; the peg it hung on stays.
    EXPECT_TRUE(c.shown("/Course/Door_Hair/Stand/Peg_4"));
    EXPECT_EQ(c.player->hair, &c.at(model + "Hair_Blonde"));
    EXPECT_FALSE(c.shown(model + "Hair_Brown"));
    EXPECT_TRUE(c.log.lines.empty());
}

TEST(Gameplay, AfterTheJumpSheWalksOrRunsByHerState) {
    course c;
    c.touch("/Course/Door_Top_B"); // 30: still wanted
    EXPECT_EQ(c.player_state(), "Jump");
    // The jump gives way about 1.067 s after the door. 1.04 s falls just short of it, and 0.04 s
    // more goes past.
    c.advance(1.04);
    EXPECT_EQ(c.player_state(), "Jump");
    c.advance(0.04);
    EXPECT_EQ(c.player_state(), "Walking");

    // The meter stands at 70 after the door, above the 50 a zone needs, so the contact starts a
    // chase and she runs.
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    EXPECT_EQ(c.player_state(), "Running");
    c.step_aside();
    c.touch("/Course/Door_Shoes");
    // Past the jump again. The shoes door has left the meter at 60, so the officer is still
    // chasing, and this time she returns to running instead of walking.
    c.advance(1.1);
    EXPECT_EQ(c.player_state(), "Running");
}

TEST(Gameplay, EndPosesStayWhenTheAfterJumpTimerComes) {
    // Caught, then lost at the finish, each within the 1.067 s after a door's jump.
    struct end_case {
        const char* how;
        std::function<void(course&)> end;
        const char* pose;
    };
    // Each end comes two frames after the door, well before the after-jump animation is due. If
    // that timer ignored the end, it would replace the pose with a walk or a run.
    const end_case cases[] = {
        {"caught", [](course& c) { c.touch("/Course/Officer_A/Body"); }, "Knee"},
        {"lost at the finish", [](course& c) { c.touch("/Course/Finish", {1.5f, 0, 0}); }, "Defeat"},
    };
    for (const end_case& e : cases) {
        SCOPED_TRACE(e.how);
        course c;
        c.touch("/Course/Officer_A/Zone_Holder/Zone");
        c.step_aside();
        c.touch("/Course/Door_Top_B"); // 30: still wanted, so the officer keeps chasing
        c.step_aside();
        e.end(c);
        EXPECT_EQ(c.player_state(), e.pose);
        // Longer than the 1.067 s of the timer, so it has come due by the second look at the pose.
        c.advance(1.2);
        EXPECT_EQ(c.player_state(), e.pose);
    }
}

TEST(Gameplay, TheRadarsBuzzFollowsTheVibrationSwitch) {
    course c;
    bl::recording_haptics haptics;
    c.w.services.haptic = &haptics;
    auto* audio = c.w.main_scene()->add_root(std::make_unique<game_object>("Audio"))->add_component<Audio_Control>();
    // The course's bootstrap has no audio control, so the entry is filled by hand for the radar to
    // find the vibration switch.
    GDG::Audio_Control = audio;
    audio->Set_Haptics_On(false);
    c.touch("/Course/Radar");
    EXPECT_TRUE(haptics.requests.empty()) << "switched off";
    EXPECT_EQ(c.player->GetWantedRatio(), 100) << "the radar itself still acts";
    c.step_aside();
    audio->Set_Haptics_On(true);
    c.touch("/Course/Radar");
    // Comparing the whole list also shows that the earlier contact, made with the switch off, left
    // no late request behind.
    EXPECT_EQ(haptics.requests, std::vector<bl::haptic_request>{bl::haptic_request{bl::haptic_pattern::medium_impact}});
}

TEST(Gameplay, DoorNamingNoPieceKeepsTheOutfitAndSaysWhichDoor) {
    course c;
    c.touch("/Course/Door_Nowhere");
    EXPECT_EQ(c.player->top, &c.at(model + "Top_Red"));
    EXPECT_TRUE(c.shown(model + "Top_Red"));
    EXPECT_EQ(c.player->GetWantedRatio(), 90); // the meter still drops
    ASSERT_EQ(c.log.lines.size(), 1u);
    EXPECT_NE(c.log.lines[0].find("/Course/Door_Nowhere"), std::string::npos) << c.log.lines[0];
    EXPECT_NE(c.log.lines[0].find("Top_Gold"), std::string::npos) << c.log.lines[0];
}

TEST(Gameplay, DelaysOfAPlayerThatIsGoneCallNothing) {
    // Caught right after a door, then replaced (as a revive does) while the door gate and
    // the after-jump animation are still pending.
    course c;
    c.touch("/Course/Door_Top_B");
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    c.touch("/Course/Officer_A/Body");
    ASSERT_EQ(c.result->failed, 1);
    // Her object goes while the 0.25 s door gate and the after-jump timer are still running. Both
    // come due within the two seconds below, when nothing may be called on her and no second
    // outcome reported.
    c.w.destroy(c.player_object());
    c.advance(2);
    EXPECT_EQ(c.result->completed, 0);
    EXPECT_EQ(c.result->failed, 1);
}

// ---------------------------------------------------------------- radar

TEST(Gameplay, RadarCopiesTheOutfitRefillsTheMeterAndShakesTheCamera) {
    course c;
    auto& copy = c.get<RenderedPlayer>("/Rendered_Player");
    c.touch("/Course/Door_Top_A");
    c.step_aside();
    EXPECT_EQ(copy.Top, &c.at("/Rendered_Player/Top_Red")); // not before the radar
    c.touch("/Course/Radar");
    // Read right after the frame of the contact, while the shake is still on; 0.3 s later x and y
    // must be back at exactly 0.
    const vec3 shaken = c.rig->object().world_position();
    EXPECT_EQ(copy.Top, &c.at("/Rendered_Player/Top_Blue"));
    EXPECT_TRUE(c.shown("/Rendered_Player/Top_Blue"));
    EXPECT_FALSE(c.shown("/Rendered_Player/Top_Red"));
    EXPECT_EQ(copy.Hair, &c.at("/Rendered_Player/Hair_Brown"));
    EXPECT_EQ(copy.Bottom, &c.at("/Rendered_Player/Bottom_Jeans"));
    EXPECT_EQ(copy.Shoes, &c.at("/Rendered_Player/Shoes_Boots"));
    // The door had brought the meter down to 55, so this is a real refill.
    EXPECT_EQ(c.player->GetWantedRatio(), 100);
    EXPECT_FLOAT_EQ(c.fill(), 1);
    EXPECT_TRUE(c.warning());
    EXPECT_TRUE(shaken.x != 0 || shaken.y != 0);
    c.advance(0.3);
    EXPECT_EQ(c.rig->object().world_position().x, 0);
    EXPECT_EQ(c.rig->object().world_position().y, 0);

    // Again with no door in between: the same four pieces.
    copy.ChangeAppearance();
    EXPECT_EQ(copy.Top, &c.at("/Rendered_Player/Top_Blue"));
    EXPECT_TRUE(c.shown("/Rendered_Player/Top_Blue"));
    EXPECT_TRUE(c.shown("/Rendered_Player/Hair_Brown"));
}

TEST(Gameplay, RenderedCopyWithoutANamesakeKeepsItsPieceAndSaysWhich) {
    course c;
    auto& copy = c.get<RenderedPlayer>("/Rendered_Player");
    c.touch("/Course/Door_Shoes"); // Shoes_Sneakers: the copy has none
    c.step_aside();
    c.touch("/Course/Radar");
    EXPECT_EQ(copy.Shoes, &c.at("/Rendered_Player/Shoes_Boots"));
    EXPECT_TRUE(c.shown("/Rendered_Player/Shoes_Boots"));
    // Exactly one line: the three pieces that do have a namesake are copied without a word.
    ASSERT_EQ(c.log.lines.size(), 1u);
    EXPECT_NE(c.log.lines[0].find("Shoes_Sneakers"), std::string::npos) << c.log.lines[0];
}

// ---------------------------------------------------------------- police zones and officers

TEST(Gameplay, PoliceZoneActsOnlyAboveFifty) {
    struct row {
        int change;
        bool runs;
    };
    // The two changes leave the meter at 50 and at 51, one on each side of the rule.
    for (const row r : {row{50, false}, row{49, true}}) {
        SCOPED_TRACE(r.change);
        course c;
        c.get<Door>("/Course/Door_Top_A").ChangeRatio = r.change;
        c.touch("/Course/Door_Top_A");
        c.step_aside();
        c.advance(1.1); // past the after-jump animation
        // Taken after the jump is over, so that in the row where nothing happens the state
        // compared below is a settled one and not a jump about to end.
        const std::string before = c.player_state();
        c.touch("/Course/Officer_A/Zone_Holder/Zone");
        EXPECT_EQ(c.player_state(), r.runs ? "Running" : before);
        // A zone that has acted hides its holder; one that has not stays in place.
        EXPECT_EQ(c.shown("/Course/Officer_A/Zone_Holder"), !r.runs);
        EXPECT_EQ(c.player->Polices.size(), r.runs ? 1u : 0u);
        EXPECT_EQ(c.get<Police>("/Course/Officer_A").IsFollowing(), r.runs);
    }
}

TEST(Gameplay, FirstContactWhileWantedStartsAChaseAndTheSecondCatches) {
    course c;
    auto& a = c.get<Police>("/Course/Officer_A");
    auto& b = c.get<Police>("/Course/Officer_B");
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    EXPECT_EQ(c.log.count("Police hit player"), 1);
    EXPECT_EQ(c.state("/Course/Officer_A"), "Police_Running");
    EXPECT_TRUE(a.IsFollowing());
    EXPECT_EQ(a.CatchCount(), 1);
    EXPECT_EQ(c.player->FollowingPoliceCount(), 1);
    c.frames(1);
    const vec3 v = c.get<bl::rigid_body>("/Course/Officer_A").velocity();
    EXPECT_LT(v.z, 0); // towards her, at z 4 from z 10
    // 10 * 0.02 = 0.2 units per second, the speed a chase begins with before the multiplier has
    // grown.
    EXPECT_FLOAT_EQ(v.length(), 10 * step_time);

    EXPECT_FALSE(c.player->WasCaught());
    // The second contact, this time with the body. Together with the one counted at the zone it
    // makes the catch.
    c.touch("/Course/Officer_A/Body");
    EXPECT_EQ(c.log.count("cathed"), 1);
    EXPECT_EQ(c.log.count("Police hit player"), 2);
    EXPECT_TRUE(c.container->IsFinished);
    EXPECT_TRUE(c.player->WasCaught()); // the failed screen says so
    EXPECT_EQ(c.player_state(), "Knee");
    EXPECT_EQ(c.state("/Course/Officer_A"), "Police_Victory");
    // Officer_B never met her, yet it celebrates as well: the catch reaches the other active
    // officers too.
    EXPECT_EQ(c.state("/Course/Officer_B"), "Police_Victory");
    EXPECT_FALSE(a.IsFollowing());
    EXPECT_FALSE(b.IsFollowing());
    EXPECT_EQ(c.get<bl::rigid_body>("/Course/Officer_A").velocity(), (vec3{}));
    EXPECT_EQ(c.result->failed, 1);
    EXPECT_DOUBLE_EQ(c.result->failed_at, c.w.time().game_time); // at once
    EXPECT_FALSE(c.gc->Playing);
    // Play is over: nobody moves any more.
    const vec3 officer = c.at("/Course/Officer_A").world_position();
    c.advance(1);
    EXPECT_EQ(c.at("/Course/Officer_A").world_position(), officer);
    EXPECT_EQ(c.result->completed, 0);
}

// An officer standing as a root of the main scene, its animator with the given states.
bl::animator& officer_in_main(const std::string& name, std::vector<std::string> states) {
    // The reference returned at the end stays valid, because handing `o` to the scene moves only
    // the ownership; the animator stays where it is.
    auto o = std::make_unique<game_object>(name);
    auto* animator = o->add_component<bl::animator>();
    animator->states = std::move(states);
    o->add_component<Police>();
    // The world is reached through GDG because this runs from before_play, inside the constructor
    // of `course`, when the test's own variable cannot be used yet.
    GDG::Game_Control->owner_world().main_scene()->add_root(std::move(o));
    return *animator;
}

// Officer_A chases her, then catches her.
void caught_by_officer_a(course& c) {
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    c.frames(1);
    c.touch("/Course/Officer_A/Body");
    // An ASSERT in a helper ends the helper only; the calling test goes on with its remaining
    // checks.
    ASSERT_EQ(c.log.count("cathed"), 1);
}

TEST(Gameplay, ACatchCelebratesTheActiveOfficersOfEveryLoadedSceneAndNoHiddenOne) {
    bl::animator* elsewhere = nullptr;
    // `elsewhere` is declared before the course because the callback writes to it while the course
    // is still being constructed.
    course c([&elsewhere] { elsewhere = &officer_in_main("Officer_Elsewhere", {"Police_Idle", "Police_Victory"}); });
    c.at("/Course/Officer_B").set_active(false);
    caught_by_officer_a(c);
    EXPECT_EQ(c.state("/Course/Officer_A"), "Police_Victory");
    EXPECT_EQ(elsewhere->current_state(), "Police_Victory");
    EXPECT_EQ(c.state("/Course/Officer_B"), "Police_Idle");
    // An officer shown again after the catch must not celebrate late; the catch reached only those
    // active at that moment.
    c.at("/Course/Officer_B").set_active(true);
    c.frames(1);
    EXPECT_EQ(c.state("/Course/Officer_B"), "Police_Idle");
}

TEST(Gameplay, OfficersWithoutAVictoryStateSayItInHierarchyOrderAtACatch) {
    course c([] {
        officer_in_main("Officer_1", {"Police_Idle"});
        officer_in_main("Officer_2", {"Police_Idle"});
    });
    // Shown again, the first comes back after the second among those the world knows.
    game_object& first = *c.w.main_scene()->find_root("Officer_1");
    first.set_active(false);
    first.set_active(true);
    c.frames(1);
    caught_by_officer_a(c);
    std::vector<std::string> refused;
    // Other lines, such as the catch itself, are left out. The course's own officers do have the
    // victory state and so add nothing here.
    for (const std::string& line : c.log.lines)
        if (line.find("has no state \"Police_Victory\"") != std::string::npos) refused.push_back(line);
    // The expected order is that of the roots in the main scene, although Officer_1 was made
    // active after Officer_2.
    EXPECT_EQ(refused, (std::vector<std::string>{"Animator /Officer_1 has no state \"Police_Victory\"",
                                                 "Animator /Officer_2 has no state \"Police_Victory\""}));
}

TEST(Gameplay, AHiddenChasingOfficerStandsAndChasesOnOnceShownAgain) {
    course c;
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    c.step_aside();
    // Two frames let the chase get under way, so that the position noted below is that of an
    // officer who had been moving.
    c.frames(2);
    game_object& officer = c.at("/Course/Officer_A");
    const vec3 hidden_at = officer.world_position();
    officer.set_active(false);
    c.frames(5);
    EXPECT_EQ(officer.world_position(), hidden_at);
    officer.set_active(true);
    // Read before any frame has run since the officer was shown, so a higher value later can only
    // come from ticks made after that.
    const float multiplier = c.get<Police>("/Course/Officer_A").SpeedMultiplier();
    c.frames(2);
    EXPECT_NE(officer.world_position(), hidden_at);
    EXPECT_GT(c.get<Police>("/Course/Officer_A").SpeedMultiplier(), multiplier); // its tick runs again
    // The officer who never met her stands where the level put it.
    EXPECT_EQ(c.get<bl::rigid_body>("/Course/Officer_B").velocity(), (vec3{}));
}

TEST(Gameplay, OfficerGivesUpForGoodWhenTheMeterFallsToFifty) {
    course c;
    auto& a = c.get<Police>("/Course/Officer_A");
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    c.step_aside();
    c.advance(0.5);
    // Leaves the meter at 100 - 50 = 50, which no longer counts as wanted.
    c.get<Door>("/Course/Door_Top_A").ChangeRatio = 50;
    c.touch("/Course/Door_Top_A"); // the officer gives up at the next physics step
    c.frames(1);
    EXPECT_TRUE(a.HasGivenUp());
    EXPECT_EQ(c.state("/Course/Officer_A"), "Police_Idle");
    EXPECT_EQ(c.get<bl::rigid_body>("/Course/Officer_A").velocity(), (vec3{}));
    EXPECT_EQ(c.player->FollowingPoliceCount(), 0);
    c.advance(1.1);
    EXPECT_EQ(c.player_state(), "Walking"); // back to walking after the jump
    // A radar does not start it again.
    c.step_aside();
    // The radar fills the meter back to 100, above the limit, and still neither the velocity nor
    // the count of chasers may change.
    c.touch("/Course/Radar");
    c.advance(0.5);
    EXPECT_EQ(c.get<bl::rigid_body>("/Course/Officer_A").velocity(), (vec3{}));
    EXPECT_EQ(c.player->FollowingPoliceCount(), 0);
}

TEST(Gameplay, ChaseSpeedGrowsByIncreaseRatioPerSecond) {
    course c;
    auto& a = c.get<Police>("/Course/Officer_A");
    ASSERT_FLOAT_EQ(a._increaseRatio, 0.125f); // the default when the scene gives none
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    c.step_aside(); // far away, so the chase goes on
    const float first = c.get<bl::rigid_body>("/Course/Officer_A").velocity().length();
    // 199 frames. With the frame spent stepping aside they make 4 s of chase, and 1 + 0.125 * 4 =
    // 1.5.
    c.advance(4 - step_time);
    EXPECT_NEAR(a.SpeedMultiplier(), 1.5f, 1e-4f);
    // The body's velocity follows the multiplier a frame later, so one more frame is needed before
    // the speed shows the 1.5.
    c.frames(1);
    EXPECT_NEAR(c.get<bl::rigid_body>("/Course/Officer_A").velocity().length() / first, 1.5f, 1e-4f);
}

TEST(Gameplay, OfficerMetAtFiftyNeverChasesButTwoLaterContactsCatch) {
    course c;
    auto& a = c.get<Police>("/Course/Officer_A");
    c.get<Door>("/Course/Door_Top_A").ChangeRatio = 50;
    c.touch("/Course/Door_Top_A");
    c.step_aside();
    c.touch("/Course/Officer_A/Body");
    // At a meter of 50 the contact is not even counted, so it must not shorten the way to a later
    // catch.
    EXPECT_EQ(a.CatchCount(), 0);
    EXPECT_FALSE(a.IsFollowing());
    c.step_aside();
    // Makes her wanted again, so that the contacts below count. The half second after it shows
    // that the officer does not take up a chase because of the radar alone.
    c.touch("/Course/Radar");
    c.step_aside();
    c.advance(0.5);
    EXPECT_FALSE(a.IsFollowing());
    c.touch("/Course/Officer_A/Body");
    EXPECT_EQ(a.CatchCount(), 1);
    EXPECT_EQ(c.result->failed, 0);
    c.step_aside();
    // The second contact that counts, and so the catch, although this officer was never seen
    // chasing her.
    c.touch("/Course/Officer_A/Body");
    EXPECT_EQ(c.result->failed, 1);
    EXPECT_EQ(c.log.count("cathed"), 1);
}

// ---------------------------------------------------------------- finish

TEST(Gameplay, FinishWithNoChaserPlaysTheCarSceneThenReportsTheWin) {
    course c;
    c.touch("/Course/Finish");
    const double crossed = c.w.time().game_time;
    EXPECT_TRUE(c.container->IsFinished);
    EXPECT_TRUE(c.shown("/Course/Finish/Celebration"));
    EXPECT_TRUE(c.get<bl::particle_effect>("/Course/Finish/Celebration").is_playing());
    // She is hidden because the scene with the car takes over from her; after a loss she stays
    // visible instead.
    EXPECT_FALSE(c.player_object().active_self());
    EXPECT_FALSE(c.shown("/Course/Finish/Defeat_Scene"));
    // The car starts 0.5 s after the crossing, and the two advances look one frame before and
    // exactly then. The 2.5 s that follow complete the 3 s to the win.
    c.advance(0.48);
    EXPECT_EQ(c.state("/Course/Finish/Car/Body"), "Car_Idle");
    c.advance(0.02);
    EXPECT_EQ(c.state("/Course/Finish/Car/Body"), "Car_Anim");
    c.advance(2.5);
    EXPECT_EQ(c.result->completed, 1);
    EXPECT_NEAR(c.result->completed_at - crossed, 3.0, 1e-6);
    EXPECT_EQ(c.result->failed, 0);
}

TEST(Gameplay, FinishWithAChaserShowsTheDefeatSceneThenReportsTheLoss) {
    course c;
    c.touch("/Course/Officer_A/Zone_Holder/Zone");
    // She crosses 1.5 units off the centre, which the expected x of the defeat scene below takes
    // into account.
    c.touch("/Course/Finish", {1.5f, 0, 0});
    const double crossed = c.w.time().game_time;
    EXPECT_TRUE(c.container->IsFinished);
    EXPECT_FALSE(c.at("/Course/Officer_A").active_self()); // the chaser is hidden
    EXPECT_TRUE(c.at("/Course/Officer_B").active_self());
    game_object& defeat = c.at("/Course/Finish/Defeat_Scene");
    EXPECT_TRUE(defeat.active_self());
    EXPECT_EQ(defeat.local_position(), (vec3{201.5f, 0.5f, 2}));
    EXPECT_EQ(c.player_state(), "Defeat");
    EXPECT_TRUE(c.player_object().active_self());
    EXPECT_FALSE(c.player->WasCaught()); // lost at the finish, not caught
    // One frame short of the 1.5 s after which the loss is reported.
    c.advance(1.48);
    EXPECT_EQ(c.result->failed, 0);
    c.advance(0.02);
    EXPECT_EQ(c.result->failed, 1);
    EXPECT_NEAR(c.result->failed_at - crossed, 1.5, 1e-6);
    // Goes past the 3 s at which a win would have been reported, so a run that is lost cannot be
    // completed as well.
    c.advance(3);
    EXPECT_EQ(c.result->completed, 0);
}

TEST(Gameplay, ChaserCountBelowZeroCountsAsNone) {
    course c;
    // A count set directly, with no officer involved. The finish must take it like 0 and play the
    // winning scene.
    c.player->SetFollowingPoliceCount(-1);
    c.touch("/Course/Finish");
    EXPECT_FALSE(c.player_object().active_self());
    c.advance(3);
    EXPECT_EQ(c.result->completed, 1);
    EXPECT_EQ(c.result->failed, 0);
}

// ---------------------------------------------------------------- dollars

TEST(Gameplay, DollarsCountOnTheirOwnCounterNotTheCoins) {
    course c;
    // Any amount other than 0 will do: if the dollars were added to the coins, the 40 would
    // change.
    c.gc->Coins = 40;
    c.touch("/Course/Dollar_5");
    EXPECT_EQ(c.get<bl::ui_text>("/UI/Dollars").text, "5");
    EXPECT_FALSE(c.shown("/Course/Dollar_5"));
    auto& glint = c.get<bl::particle_effect>("/Course/Dollar_5/Glint");
    EXPECT_TRUE(glint.detached());
    EXPECT_TRUE(glint.is_playing());
    // Added to the 5 already collected, which gives 15.
    c.touch("/Course/Dollar_10");
    EXPECT_EQ(c.get<bl::ui_text>("/UI/Dollars").text, "15");
    EXPECT_EQ(c.player->DollarAmount(), 15);
    EXPECT_EQ(c.gc->Coins, 40);
    EXPECT_EQ(c.gc->Current_Level_Coins, 0);
}

// ---------------------------------------------------------------- camera

TEST(Gameplay, RigEasesItsZTowardsThePlayerAndNothingElse) {
    for (float start_z : {0.0f, 5.0f}) {
        SCOPED_TRACE(start_z);
        // Moves her after the level has loaded but before play starts, in time for the rig to take
        // its offset from her new place, as the next check shows.
        course c([start_z] { GDG::Player_Control->object().set_local_position({0, 0, start_z}); });
        EXPECT_EQ(c.rig->OffSet(), (vec3{0, 0, start_z}));
        EXPECT_TRUE(c.rig->IsFollowing);
        c.input->On_Pointer_Down({500, 900});
        c.input->On_Drag({150, 0}); // sideways: the rig stays on the axis
        // The rig is called before the player in each frame, so it eases towards where she
        // stood when the frame began.
        const auto frame_closes_by = [&](float dt, float expected_fraction) {
            const float rig_z = c.rig->object().world_position().z;
            // Both positions are read before the frame runs, since the rig eases towards the place
            // she has not yet left.
            const float target = c.player_object().world_position().z + start_z;
            c.frames(1, dt);
            const vec3 rig = c.rig->object().world_position();
            EXPECT_EQ(rig.x, 0);
            EXPECT_EQ(rig.y, 0);
            // The fraction is 5 times the frame's length: 5/60, or one twelfth of the gap, at 60
            // frames per second.
            EXPECT_FLOAT_EQ(rig.z, rig_z + (target - rig_z) * expected_fraction);
        };
        for (int i = 0; i < 20; ++i) frame_closes_by(1.0f / 60, 5.0f / 60);
        // 5 * 0.25 would be 1.25. The fraction is held at 1, so the rig lands on its target and
        // does not overshoot.
        frame_closes_by(0.25f, 1); // a frame of 0.25 s lands it on the target
    }
}

TEST(Gameplay, PlayerCoversTheSameDistancePerSecondAtThirtyAndSixtyFramesPerSecond) {
    float walked[2] = {};
    const int rates[2] = {30, 60};
    for (int i = 0; i < 2; ++i) {
        course c;
        c.input->On_Pointer_Down({500, 900});
        // One second of play either way, as 30 frames of 1/30 s or 60 frames of 1/60 s; at 5 units
        // per second both must end at z = 5.
        c.frames(rates[i], 1.0f / static_cast<float>(rates[i]));
        walked[i] = c.player_object().world_position().z;
    }
    EXPECT_NEAR(walked[0], 5.0f, 1e-4f);
    EXPECT_NEAR(walked[1], 5.0f, 1e-4f);
}

TEST(Gameplay, FinalCameraGlidesFromTheMainCameraToItsOwnPose) {
    course c;
    game_object& main_camera = c.rig->Main_Camera->object();
    game_object& final_camera = c.rig->Final_Camera->object();
    c.rig->SetFinalCamera();
    EXPECT_TRUE(final_camera.active_self());
    // Compared before any frame has run: the glide has to start from the main camera's pose, or
    // the picture would jump as the cameras change.
    EXPECT_EQ(final_camera.local_position(), main_camera.local_position());
    EXPECT_EQ(final_camera.local_euler(), main_camera.local_euler());
    // The glide takes about 0.75 s. At 0.74 s the camera is still on its way, and at 0.76 s it
    // must stand exactly on its own pose.
    c.advance(0.74);
    EXPECT_NE(final_camera.local_position(), (vec3{4, 3, 6}));
    c.advance(0.02);
    EXPECT_EQ(final_camera.local_position(), (vec3{4, 3, 6}));
    EXPECT_EQ(final_camera.local_euler(), (vec3{10, -150, 0}));
}

// ---------------------------------------------------------------- the shipped levels

// A player who only taps to start and never steers: she runs straight down the middle.
class tap_only final : public bl::world_system {
public:
    void input_step() override {
        const ::Player_Control* pc = GDG::Player_Control;
        // Waits until a level is being played and its player is known. The check is made at every
        // input step, so a player who replaces the first one after a revive gets her tap too.
        if (!GDG::Game_Control || !GDG::Game_Control->Playing || !pc || !pc->Container) return;
        if (!pc->Container->IsTapToStartPressed()) GDG::Input_Control->On_Pointer_Down({540, 1500});
    }
};

// Results of the level-complete and level-fail listener lists.
class results : public bl::world_system {
public:
    int completed = 0, failed = 0;
    bool listening = false;
    void Completed() { ++completed; }
    void Failed() { ++failed; }
    void input_step() override {
        // The system is added before the session starts, when there is no Game_Control yet. It
        // therefore subscribes at the first input step that finds one, and `listening` keeps it
        // from subscribing again and counting an outcome twice.
        if (listening || !GDG::Game_Control) return;
        GDG::Game_Control->Add_Level_Complete_Listener(bl::callback::bind<&results::Completed>(this));
        GDG::Game_Control->Add_Level_Fail_Listener(bl::callback::bind<&results::Failed>(this));
        listening = true;
    }
};

// The whole game from the shipped scene files, starting at one level of the list.
struct shipped_game {
    registry_reset reset;
    bl::capture_log_sink log;
    bl::scoped_log_sink sink{log};
    bl::memory_store store;
    bl::silent_audio_device audio;
    bl::null_haptics haptics;
    bl::recording_analytics analytics;
    bl::recording_publisher publisher;
    // Declared after the store, the devices and the analytics, so it is destroyed before them; it
    // is given pointers to all five.
    std::unique_ptr<bl::game_session> session;
    results* outcome = nullptr;

    explicit shipped_game(int level_index) {
        store.set_int("Save_Data_Version", 1);
        // Counted from 0, so 0 starts the game at Level_01 and 11 at Level_12.
        store.set_int("Current_Level_Index", level_index);
        session = std::make_unique<bl::game_session>(
            brightlane_game(), bl::shipped_scene_dir(), 1,
            bl::host_services{&store, &audio, &haptics, &analytics, &publisher});
        // A pointer to a system owned by the session's world, so it is valid only as long as the
        // session is.
        outcome = &session->game_world().add_system<results>();
    }
    bool start() {
        std::string error;
        const bool ok = session->start(error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // Plays until the first level ends, or two minutes of game time.
    void play_one_level() {
        // A level that never ends leaves both counters at 0 when the time is up, so the caller's
        // checks fail and the test does not run forever.
        bl::world& w = session->game_world();
        while (outcome->completed + outcome->failed == 0 && w.time().game_time < 120) w.frame(1.0f / 60);
    }
};

// Kept by hand: the first test below compares it with the game's own list, so a level added or
// removed there has to be counted here as well.
constexpr int shipped_levels = 12;

// "Level_01" … "Level_12": the scene name of the level at list position `index`.
std::string shipped_level_name(int index) {
    const std::string number = std::to_string(index + 1);
    // Index 8 gives "9" and a leading zero, Level_09; index 9 gives "10" and none, Level_10.
    return "Level_" + std::string(number.size() < 2 ? "0" : "") + number;
}

std::vector<std::string> level_list() {
    shipped_game g(0);
    // An empty list makes the comparison in the test fail; start() has by then recorded why.
    if (!g.start()) return {};
    return GDG::Game_Control->Levels;
}

TEST(ShippedLevels, ListNamesEveryLevelInOrder) {
    std::vector<std::string> expected;
    for (int i = 0; i < shipped_levels; ++i) expected.push_back(shipped_level_name(i));
    EXPECT_EQ(level_list(), expected);
}

// Every level's wanted meter marks 50, where the police start chasing, without crossing its label.
TEST(ShippedLevels, TheWantedMeterMarksWhereThePoliceStartChasing) {
    for (int level = 0; level < shipped_levels; ++level) {
        SCOPED_TRACE(level);
        shipped_game g(level);
        if (!g.start()) return;
        bl::world& w = g.session->game_world();
        while (!(GDG::Game_Control && GDG::Game_Control->Playing) && w.time().game_time < 5) w.frame(1.0f / 60);
        ASSERT_NE(GDG::Player_Control, nullptr);
        // The slider's object is the fill itself, so the mark and the label are looked up as its
        // siblings, through the parent.
        const bl::game_object* fill = &GDG::Player_Control->Interactions->_wantedRatioSlider->object();
        const bl::game_object* mark = fill->parent()->find_child("Chase_Mark");
        ASSERT_NE(mark, nullptr);
        EXPECT_TRUE(mark->active_in_hierarchy());
        const bl::pixel_rect f = bl::ui_rect::rect_of(*fill), m = bl::ui_rect::rect_of(*mark);
        // A full meter is 100, so 50 lies at half of the fill's width; the centre of the mark may
        // be off by half a pixel.
        EXPECT_NEAR((m.x0 + m.x1) / 2, f.x0 + 0.5f * f.width(), 0.5f) << "half way along the fill";
        // y grows downwards on the screen: a smaller y0 means that the mark begins above the bar,
        // and a larger y1 that it ends below it.
        EXPECT_LT(m.y0, f.y0) << "standing out above and below the bar";
        EXPECT_GT(m.y1, f.y1);
        const bl::game_object* label = fill->parent()->find_child("Label");
        ASSERT_NE(label, nullptr);
        EXPECT_LE(m.y1, bl::ui_rect::rect_of(*label).y0) << "clear of the WANTED label below the bar";
    }
}

TEST(ShippedLevels, TheBotWinsEveryLevelAtItsFinish) {
    for (int level = 0; level < shipped_levels; ++level) {
        SCOPED_TRACE(level);
        shipped_game g(level);
        // Added before the session starts, so the bot is there from the first frame and can make
        // the first tap.
        auto& bot = g.session->game_world().add_system<bl::bot_player>(g.session->game_world());
        if (!g.start()) return;
        g.play_one_level();
        EXPECT_EQ(g.outcome->completed, 1);
        EXPECT_EQ(g.outcome->failed, 0);
        EXPECT_EQ(bot.levels_completed(), 1);
        EXPECT_EQ(GDG::Game_Control->Current_Scene_Name, shipped_level_name(level));
        ASSERT_NE(GDG::Player_Control, nullptr);
        EXPECT_TRUE(GDG::Player_Control->Container->IsFinished);
        // Winning is not enough here: the line logged at a catch must not appear at all.
        EXPECT_EQ(g.log.count("cathed"), 0);
    }
}

TEST(ShippedLevels, RunningStraightDownTheMiddleLosesEveryLevel) {
    for (int level = 0; level < shipped_levels; ++level) {
        SCOPED_TRACE(level);
        shipped_game g(level);
        // The only input in this run. Without any steering she passes through whatever lies in the
        // middle of the course.
        g.session->game_world().add_system<tap_only>();
        if (!g.start()) return;
        g.play_one_level();
        EXPECT_EQ(g.outcome->failed, 1);
        EXPECT_EQ(g.outcome->completed, 0);
    }
}

TEST(ShippedLevels, TheRenderedCopyStartsInTheShopItemsSheWears) {
    shipped_game g(0);
    if (!g.start()) return;
    bl::world& w = g.session->game_world();
    // A red top bought and put on in the shop, in place of the white one.
    for (Shop_Item* item : GDG::Shop_Control->Shop_Items) {
        // Done before play begins, and for both items, so that just one of these two tops is in
        // use when she is dressed.
        if (item->object().name == "Top_White") item->State = Shop_Item::e_Item_State::Owned;
        if (item->object().name == "Top_Red") item->State = Shop_Item::e_Item_State::In_Use;
    }
    while (!GDG::Game_Control->Playing && w.time().game_time < 5) w.frame(1.0f / 60);
    ASSERT_TRUE(GDG::Game_Control->Playing);
    ASSERT_EQ(GDG::Player_Control->Interactions->top->name, "Top_Red");
    const RenderedPlayer* copy = w.find_first<RenderedPlayer>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->Top, nullptr);
    EXPECT_EQ(copy->Top->name, "Top_Red") << "before any radar";
    EXPECT_TRUE(copy->Top->active_self());
    // The three other kinds of clothing were not touched in the shop, but the copy must wear a
    // visible piece of each as well.
    for (const game_object* shown : {copy->Hair, copy->Bottom, copy->Shoes}) {
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(shown->active_self());
    }
    EXPECT_EQ(copy->Bottom->name, GDG::Player_Control->Interactions->bottom->name);
}

// Straight down the middle of the first level the officer catches her. Revived, she plays
// on from where she was caught, the camera framing her as it did, and wins at the finish.
TEST(ShippedLevels, AReviveAfterACatchPlaysOnFramedAsBeforeToTheWin) {
    shipped_game g(0);
    g.session->game_world().add_system<tap_only>();
    if (!g.start()) return;
    bl::world& w = g.session->game_world();
    g.play_one_level();
    ASSERT_EQ(g.outcome->failed, 1);
    ASSERT_EQ(g.log.count("cathed"), 1);
    const game_object& rig = GDG::Camera_Control->object();
    // Looks the player up in GDG at every call because a revive puts another one in her place. The
    // rig belongs to the main scene and stays, so the reference to it can be kept.
    const auto framing = [&] { return rig.world_position() - GDG::Player_Control->object().world_position(); };
    const vec3 before = framing(); // the rig stops with her at the catch
    const float caught_z = GDG::Player_Control->object().world_position().z;

    game_object* revive = w.main_scene()->find_path("/Canvas/Level_Failed_Screen/Revive_Button");
    ASSERT_NE(revive, nullptr);
    revive->get_component<bl::ui_button>()->on_pointer_click();
    // No frame has run since the click, so the framing must be restored by the revive itself and
    // not by the rig easing back over time.
    EXPECT_EQ(framing(), before) << "the revived player is framed as she was";
    const double revived_at = w.time().game_time;
    while (w.time().game_time < revived_at + 2.5) w.frame(1.0f / 60);
    EXPECT_EQ(g.outcome->failed, 1) << "nobody catches her on the spot";
    EXPECT_FALSE(GDG::Player_Control->Container->IsFinished);
    // At 5 units per second the 2.5 s are worth about 12.5 units, so 10 leaves some room for the
    // moment before she sets off.
    EXPECT_GT(GDG::Player_Control->object().world_position().z, caught_z + 10) << "she walks on";
    EXPECT_NEAR(framing().z, before.z, 1e-3) << "walking, the rig trails her as before the catch";

    while (g.outcome->completed == 0 && w.time().game_time < revived_at + 60) w.frame(1.0f / 60);
    EXPECT_EQ(g.outcome->completed, 1);
    // The failure from before the revive stays counted, and no second one may join it.
    EXPECT_EQ(g.outcome->failed, 1);
    EXPECT_EQ(g.log.count("cathed"), 1);
}

TEST(ShippedLevels, TheBotPlaysLevelAfterLevelPressingThroughTheScreens) {
    shipped_game g(0);
    auto& bot = g.session->game_world().add_system<bl::bot_player>(g.session->game_world());
    if (!g.start()) return;
    bl::world& w = g.session->game_world();
    while (bot.levels_completed() < shipped_levels + 1 && w.time().game_time < 900) w.frame(1.0f / 60);
    EXPECT_EQ(bot.levels_completed(), shipped_levels + 1); // the list repeats after its last level
    EXPECT_EQ(bot.levels_failed(), 0);
    // The thirteenth win is at list position 12, which wraps around to 12 % 12 = 0, the first
    // level.
    EXPECT_EQ(GDG::Game_Control->Current_Scene_Name, "Level_01");

    // Analytics saw each level start and complete under its counter and scene name.
    std::vector<std::string> progressions, expected;
    for (const bl::analytics_report& r : g.analytics.reports)
        if (r.what == bl::analytics_report::kind::progression)
            progressions.push_back(std::string(bl::to_string(r.status)) + " " + r.text);
    for (int i = 0; i <= shipped_levels; ++i) {
        const std::string counter = std::to_string(i);
        // The counter is filled up to three digits and goes on rising while the names repeat: the
        // first level is "Level000_Level_01" and the thirteenth "Level012_Level_01". The min keeps
        // the subtraction from going below 0 for a counter longer than three digits.
        const std::string level =
            "Level" + std::string(3 - std::min<std::size_t>(counter.size(), 3), '0') + counter + "_" +
            shipped_level_name(i % shipped_levels);
        expected.push_back("Start " + level);
        expected.push_back("Complete " + level);
    }
    EXPECT_EQ(progressions, expected);
    // The last win is still on its complete screen: the store holds the counter of the
    // levels passed through the unlock step, with the unlocks they granted.
    EXPECT_EQ(g.store.get_int("Current_Level_Index"), shipped_levels);
    EXPECT_EQ(g.store.get_int("Save_Data_Version"), 1);
    const std::string shop = g.store.get_string("Shop_Data");
    EXPECT_NE(shop.find("{\"Item_Name\":\"Top_Yellow\",\"Item_State\":"), std::string::npos) << shop;
    EXPECT_EQ(shop.find("{\"Item_Name\":\"Top_Yellow\",\"Item_State\":1}"), std::string::npos)
        << "the level-2 unlock no longer waits for its level: " << shop;
}

// The shipped level reward pays for the shop: a player who wins level after level, picking
// up the dollars, can buy the cheapest item for coins after about three wins and the dearest
// after about twenty.
TEST(ShippedLevels, TheRewardBuysTheCheapestItemAfterThreeWinsAndTheDearestAfterAboutTwenty) {
    shipped_game g(0);
    auto& bot = g.session->game_world().add_system<bl::bot_player>(g.session->game_world());
    if (!g.start()) return;
    std::int32_t cheapest = INT32_MAX, dearest = 0;
    // Items without a price above 0 are left out, since they are not bought for coins. Starting
    // from the largest integer and from 0 lets the first priced item set both ends.
    for (const Shop_Item* item : GDG::Shop_Control->Get_Shop_Items())
        if (item->Price > 0) cheapest = std::min(cheapest, item->Price), dearest = std::max(dearest, item->Price);
    ASSERT_LT(cheapest, dearest);

    // The balance after each win, once its complete screen has paid the reward.
    std::vector<std::int32_t> coins_after_win;
    bl::world& w = g.session->game_world();
    // Stops after 22 wins, the most that the dearest item may take, or after 1500 s of game time
    // if the wins do not come.
    while (coins_after_win.size() < 22 && w.time().game_time < 1500) {
        const int won = bot.levels_completed();
        w.frame(1.0f / 60);
        // The bot's count rises within the frame just run, so the coins are read once for each
        // win.
        if (bot.levels_completed() > won) coins_after_win.push_back(GDG::Game_Control->Coins);
    }
    ASSERT_EQ(coins_after_win.size(), 22u);
    EXPECT_EQ(bot.levels_failed(), 0);
    const auto wins_to_afford = [&](std::int32_t price) {
        const auto it = std::find_if(coins_after_win.begin(), coins_after_win.end(),
                                     [price](std::int32_t c) { return c >= price; });
        // The position of the first balance that reaches the price, counted from 1. If none does,
        // the result is 22 + 1 = 23, which fails the upper limit below.
        return static_cast<int>(it - coins_after_win.begin()) + 1;
    };
    EXPECT_EQ(wins_to_afford(cheapest), 3);
    EXPECT_GE(wins_to_afford(dearest), 18);
    EXPECT_LE(wins_to_afford(dearest), 22);
}

// What a new player is told: at the first level "swipe to steer" until her first drag, and
// the first time a door, a radar and a police zone come up, one line each, once for good.
struct hints_seen {
    std::vector<std::string> lines; // each hint as it came up, in order
    bool swipe_shown_in_play = false;
    // Stays null when the game did not start or has no tutorial, so a test has to check it before
    // using the hints.
    const Tutorial_Control* tutorial = nullptr;

    // Plays the game's level with the bot, watching the hints at every frame.
    explicit hints_seen(shipped_game& g) {
        g.session->game_world().add_system<bl::bot_player>(g.session->game_world());
        if (!g.start()) return;
        const Tutorial_Elements& elements = *GDG::UI_Control->Tutorial_Elements;
        tutorial = elements.object().get_component<Tutorial_Control>();
        if (!tutorial) return;
        bl::world& w = g.session->game_world();
        while (g.outcome->completed + g.outcome->failed == 0 && w.time().game_time < 120) {
            w.frame(1.0f / 60);
            const std::string& line = tutorial->Hint_Text->text;
            // A hint stays up for many frames, so a line is added only when it differs from the
            // last one. One that came back after another hint would be added again and would break
            // the expected list.
            if (tutorial->Hint->active_self() && (lines.empty() || lines.back() != line)) lines.push_back(line);
            // Counts only while the level is being played, and once true it stays true for the
            // rest of the run.
            swipe_shown_in_play |= GDG::Game_Control->Playing && elements.Swipe_Freely->active_self();
        }
    }
};

TEST(ShippedLevels, NewPlayersAreToldToSwipeAndWhatEachNewThingDoesOnce) {
    // Declared outside the block so that it outlives the first game, which is gone before the
    // second one is created.
    std::map<std::string, bl::store_value> remembered;
    {
        shipped_game g(0);
        const hints_seen seen(g);
        ASSERT_NE(seen.tutorial, nullptr);
        EXPECT_TRUE(seen.swipe_shown_in_play);
        // The element was seen during play and is hidden now, so it did go away in the course of
        // the level.
        EXPECT_FALSE(GDG::UI_Control->Tutorial_Elements->Swipe_Freely->active_self()) << "gone at her first drag";
        // The first level has doors and an officer, no radar.
        EXPECT_EQ(seen.lines, (std::vector<std::string>{seen.tutorial->Door_Hint, seen.tutorial->Police_Hint}));
        EXPECT_FALSE(seen.tutorial->Hint->active_self()) << "no hint stays up after the level";
        remembered = g.store.all();
    }
    // The second level, in a later game on the same store: only the radar is new, and
    // steering is no longer taught.
    shipped_game g(1);
    // Only the tutorial's own keys are carried over. Copying everything would also bring the first
    // game's level index and overwrite the one that starts this game at the second level.
    for (const auto& [key, value] : remembered)
        if (key.rfind("Tutorial_", 0) == 0) g.store.set(key, value);
    const hints_seen seen(g);
    ASSERT_NE(seen.tutorial, nullptr);
    EXPECT_FALSE(seen.swipe_shown_in_play);
    EXPECT_EQ(seen.lines, std::vector<std::string>{seen.tutorial->Radar_Hint});
    // Across the two games every hint has been shown, so each key must hold 1, whether it was
    // carried over or written just now.
    for (std::string_view key : Tutorial_Control::Shown_Keys) EXPECT_EQ(g.store.get_int(key), 1) << key;
}

} // namespace
