// The screens and the settings popup, in a small main scene read through the game's own
// registry (tests/fixtures/ui_screens/screens.json): the loading cover's fades and touch
// blocking, the home screen's automatic play, the game screen's coin count and buttons, the
// delayed retry button, and the settings' round trip through the key-value store.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/game_types.h"
#include "audio/Audio_Control.h"
#include "frame/GDG.h"
#include "level/Game_Control.h"
#include "platform/anim/tween.h"
#include "platform/hosts/native/sqlite_store.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/services/audio_source_component.h"
#include "platform/services/key_value_store.h"
#include "platform/services/silent_audio_device.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"
#include "ui/Delay_Show_Element.h"
#include "ui/Game_Screen.h"
#include "ui/Home_Screen.h"
#include "ui/Level_Completed_Screen.h"
#include "ui/Level_Failed_Screen.h"
#include "ui/Loading_Screen.h"
#include "ui/Settings_Popup.h"
#include "ui/UI_Control.h"

namespace {

namespace fs = std::filesystem;
using bl::game_object;
using Layer = Audio_Control::e_Audio_Layers;

// Twenty frames of this length make one second of game time, so a wait of 19 frames (0.95 s)
// followed by one more frame brackets a one-second delay from both sides.
constexpr float Frame = 0.05f;
// The middle of the 1080 x 1920 reference screen, where the cover, the element under it and the
// home screen's play button can be reached by touch.
constexpr bl::vec2 Centre{540, 960};

// Counts how often its operation runs; the callbacks the flow would pass to the screens.
class counter : public bl::component {
public:
    int hits = 0;
    void Hit() { ++hits; }
    // Callbacks taken from the same counter all add to the same hits, so a test can hand out
    // several and read one total.
    bl::callback hit() { return bl::callback::bind<&counter::Hit>(this); }
};

// The registry is built on the first call and then shared by the tests in this file. It is held
// through a pointer that is not deleted, so no destructor of it runs at program exit.
const bl::type_registry& registry() {
    static const bl::type_registry* reg = [] {
        auto* r = new bl::type_registry;
        register_game_types(*r);
        return r;
    }();
    return *reg;
}

// One run of the game's main scene: a world with the UI and tweens, the silent audio
// device and the store it is given.
struct Game_Run {
    // The device is declared before the world because members are destroyed in reverse order: the
    // world holds a pointer to the device and must go first.
    bl::silent_audio_device device;
    bl::world w;
    bl::ui_system& ui = w.add_system<bl::ui_system>(w);
    counter* calls = nullptr;

    // The order matters here. The globals are emptied before new components can register in them,
    // and the systems and services are in place before load_main_scene, since the scene's
    // components start working during that call. The tests read their state without running a
    // frame.
    explicit Game_Run(bl::key_value_store& store) {
        GDG::Clear();
        w.add_system<bl::tween_system>();
        w.services.store = &store;
        w.services.audio = &device;
        std::string error;
        auto s = bl::load_scene_file(registry(), BRIGHTLANE_FIXTURES "/ui_screens/screens.json", error);
        EXPECT_TRUE(s) << error;
        // The counter joins the scene as a second root beside the fixture's canvas, before the
        // scene is moved into the world. The raw pointer remains usable because the world then
        // keeps the scene alive.
        calls = s->add_root(std::make_unique<game_object>("Calls"))->add_component<counter>();
        w.load_main_scene(std::move(s));
    }
    // The destructor's body runs before the members are destroyed, so GDG lets go of its
    // components while the world that owns them still exists.
    ~Game_Run() { GDG::Clear(); }

    // An object by its path under the canvas ("/Game_Screen/Coins").
    game_object& find(const std::string& path) const { return *w.main_scene()->find_path("/Canvas" + path); }
    // Despite its name this fetches a component of whatever type is asked for, texts and images
    // included. The object must exist and carry a T, since both lookups are dereferenced directly.
    template <class T> T& screen(const std::string& path) const { return *find(path).get_component<T>(); }
    // Activity is taken through the hierarchy: an object that is active itself but sits under a
    // hidden screen counts as not shown.
    bool shown(const std::string& path) const { return find(path).active_in_hierarchy(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) w.frame(Frame);
    }
};

// GoogleTest makes a new fixture object for each test, so every test starts with an empty store
// and a freshly loaded scene.
struct Screens : ::testing::Test {
    // The store comes before the run so that it outlives the world, whose services point at it.
    bl::memory_store store;
    std::unique_ptr<Game_Run> run = std::make_unique<Game_Run>(store);

    Loading_Screen& cover() const { return run->screen<Loading_Screen>("/Loading_Screen"); }
    bl::ui_image& cover_image() const { return *cover().Get_Fade_Image(); }
    Settings_Popup& settings() const { return run->screen<Settings_Popup>("/Settings_Popup"); }
    // Looked up through GDG on each call, which works because the current run's audio control is
    // the one registered there.
    Audio_Control& audio() const { return *GDG::Audio_Control; }
};

// ---------------------------------------------------------------- loading cover

TEST_F(Screens, BlackCoverIsOpaqueAndCatchesTouchesFromCreation) {
    // No frame has run yet, so the opacity and the touch flag come from the scene's creation and
    // not from a fade.
    EXPECT_EQ(cover_image().drawn_alpha(), 1.0f);
    EXPECT_TRUE(cover_image().raycast_target);
    EXPECT_EQ(run->ui.element_at(Centre), &run->find("/Loading_Screen"));
}

TEST_F(Screens, CoverCrossFadesFromTheDrawnOpacityAndSwitchesTouchWhenTheFadeStarts) {
    cover().Hide();
    // Touches pass from the first frame of the fade-out, while the cover is still opaque.
    EXPECT_FALSE(cover_image().raycast_target);
    EXPECT_EQ(run->ui.element_at(Centre), &run->find("/Under_Cover"));
    run->frames(2); // 0.1 s of 0.25 s
    // The fade is linear over five frames: after two of them 1 - 0.1 / 0.25 = 0.6 is left.
    EXPECT_NEAR(cover_image().drawn_alpha(), 0.6f, 1e-5f);

    // Turned around midway: from 0.6 up to 1 over a whole Fade_Duration, blocking at once.
    cover().Show();
    EXPECT_TRUE(cover_image().raycast_target);
    EXPECT_EQ(run->ui.element_at(Centre), &run->find("/Loading_Screen"));
    // Show must not make the opacity jump. Without a frame in between, the drawn value is still
    // the one the interrupted fade-out had reached.
    EXPECT_NEAR(cover_image().drawn_alpha(), 0.6f, 1e-5f);
    run->frames(2);
    // The new fade has 0.4 left to cover and has used 0.1 / 0.25 = 0.4 of its time, which gives
    // 0.6 + 0.16 = 0.76.
    EXPECT_NEAR(cover_image().drawn_alpha(), 0.6f + 0.4f * 0.4f, 1e-5f);
    // Three more frames complete the 0.25 s. The end value is compared exactly because a finished
    // fade lands on its target.
    run->frames(3);
    EXPECT_EQ(cover_image().drawn_alpha(), 1.0f);
}

TEST_F(Screens, CoverFadeFollowsTheTimeScale) {
    run->w.set_time_scale(0.5f);
    cover().Hide(); // 0.25 s of game time: ten frames of 0.05 s at half speed
    // At half speed a frame adds 0.025 s of game time, so five frames make 0.125 s, half of the
    // fade.
    run->frames(5);
    EXPECT_NEAR(cover_image().drawn_alpha(), 0.5f, 1e-5f);
    run->frames(5);
    EXPECT_EQ(cover_image().drawn_alpha(), 0.0f);
}

TEST_F(Screens, ShowWithZeroCoversTheViewAtOnce) {
    // An explicit zero replaces the default duration, and the result is read without running a
    // frame, so the opacity has to change inside the call.
    cover().Hide(0);
    EXPECT_EQ(cover_image().drawn_alpha(), 0.0f);
    cover().Show(0);
    EXPECT_EQ(cover_image().drawn_alpha(), 1.0f);
    EXPECT_TRUE(cover_image().raycast_target);
}

TEST_F(Screens, TouchBlockingFollowsPreventTouch) {
    // One row per combination worth telling apart: the setting, the image's flag before the call,
    // which call is made, and the flag expected right after it.
    struct Case {
        bool prevent_touch;
        bool flag_before;
        bool show; // else hide
        bool flag_after;
    };
    const Case cases[] = {
        {true, false, true, true},   {true, true, false, false},
        {false, false, true, false}, // a cover that does not block never starts blocking
        {false, true, false, false}, // but hiding still switches the flag off
    };
    for (const Case& c : cases) {
        // Both inputs are set again in each round, so a row does not depend on what the row before
        // it left on the shared cover.
        cover().Prevent_Touch = c.prevent_touch;
        cover_image().raycast_target = c.flag_before;
        c.show ? cover().Show() : cover().Hide();
        EXPECT_EQ(cover_image().raycast_target, c.flag_after)
            << "Prevent_Touch " << c.prevent_touch << ", " << (c.show ? "Show" : "Hide");
    }
}

// This scene is built by hand instead of from the fixture, so Loading_Screen runs with its own
// field defaults and with an image on the same object.
TEST(LoadingScreen, ClearCoverStartsTransparentAndLetsTouchesThrough) {
    GDG::Clear();
    bl::world w;
    auto s = std::make_unique<bl::scene>("main");
    game_object* o = s->add_root(std::make_unique<game_object>("Loading_Screen"));
    auto* image = o->add_component<bl::ui_image>();
    o->add_component<Loading_Screen>();
    w.load_main_scene(std::move(s));
    EXPECT_EQ(image->drawn_alpha(), 0.0f);
    EXPECT_FALSE(image->raycast_target);
}

// ---------------------------------------------------------------- home screen

TEST_F(Screens, HomeRequestsPlayOneSecondAfterItIsShownAndOnlyOnce) {
    auto& home = run->screen<Home_Screen>("/Home_Screen");
    home.Show(run->calls->hit());
    EXPECT_TRUE(run->shown("/Home_Screen"));
    // 19 frames are 0.95 s, just short of the delay; the next one reaches it.
    run->frames(19);
    EXPECT_EQ(run->calls->hits, 0);
    run->frames(1);
    EXPECT_EQ(run->calls->hits, 1);
    // Two further seconds would expose a timer that repeats.
    run->frames(40);
    EXPECT_EQ(run->calls->hits, 1);
}

TEST_F(Screens, PlayButtonPressedEarlyAndTheAutomaticPressBothReachTheCallback) {
    // The cover blocks touches from creation, so it has to be lifted or it would take the press
    // meant for the button.
    cover().Hide(0);
    auto& home = run->screen<Home_Screen>("/Home_Screen");
    home.Show(run->calls->hit());
    // 0.3 s is well before the automatic press, so the first hit can come from the tap alone.
    run->frames(6);
    run->ui.press(Centre); // the play button, bound in the scene file
    run->ui.release(Centre);
    run->frames(1);
    EXPECT_EQ(run->calls->hits, 1);
    home.Hide();
    // With the seven frames already run this makes 1.35 s since Show, past the one-second mark, so
    // the automatic press has added its own hit.
    run->frames(20);
    EXPECT_EQ(run->calls->hits, 2) << "the home section, not the screen, drops the second";
}

TEST_F(Screens, AutomaticPressFiresEvenWhenTheHomeScreenWasHidden) {
    auto& home = run->screen<Home_Screen>("/Home_Screen");
    home.Show(run->calls->hit());
    // Hiding does not cancel the press that Show scheduled. Code that passes the callback has to
    // cope with a call that arrives after the screen is gone.
    home.Hide();
    run->frames(20);
    EXPECT_EQ(run->calls->hits, 1);
}

// ---------------------------------------------------------------- game screen

TEST_F(Screens, UpdateAllWritesTheCoinCountAsPlainDigits) {
    auto& coins = run->screen<bl::ui_text>("/Game_Screen/Coins");
    // The first entry spells out std::pair so that the element type can be deduced; the braced
    // entries then convert to it. Zero must appear as a digit, and a million without grouping
    // marks.
    for (auto [count, text] : {std::pair{0, "0"}, {7, "7"}, {1250, "1250"}, {1000000, "1000000"}}) {
        GDG::Game_Control->Coins = count;
        GDG::UI_Control->Update_All();
        EXPECT_EQ(coins.text, text);
    }
}

TEST_F(Screens, GameScreenButtonRunsItsLastCallbackAndHidesItself) {
    auto& screen = run->screen<Game_Screen>("/Game_Screen");
    // The screen itself has to be active first, because shown() would otherwise report its button
    // as hidden whatever the button's own state.
    screen.Show();

    // Without a stored callback a click only hides the button.
    screen.Show_Next_Button({});
    EXPECT_TRUE(run->shown("/Game_Screen/Next_Button"));
    screen.Next_Button_Clicked();
    EXPECT_FALSE(run->shown("/Game_Screen/Next_Button"));

    screen.Show_Next_Button(run->calls->hit());
    // The empty callback of the first round has been replaced by the new one, so this click counts
    // once and hides the button again.
    screen.Next_Button_Clicked();
    EXPECT_EQ(run->calls->hits, 1);
    EXPECT_FALSE(run->shown("/Game_Screen/Next_Button"));

    // Buttons missing from the scene data change nothing, and their clicks still run.
    screen.Show_Rotate_Button(run->calls->hit());
    screen.Rotate_Button_Clicked();
    EXPECT_EQ(run->calls->hits, 2);
}

// ---------------------------------------------------------------- delayed elements

TEST_F(Screens, FailedScreenShowsReviveAtOnceAndRetryOneSecondLater) {
    auto& failed = run->screen<Level_Failed_Screen>("/Level_Failed_Screen");
    // The first argument answers the retry button and the second the revive button, as the clicks
    // at the end of the test show.
    failed.Show(run->calls->hit(), {});
    EXPECT_TRUE(run->shown("/Level_Failed_Screen/Revive_Button"));
    EXPECT_FALSE(run->shown("/Level_Failed_Screen/Retry_Button"));
    run->frames(19);
    EXPECT_FALSE(run->shown("/Level_Failed_Screen/Retry_Button"));
    run->frames(1);
    EXPECT_TRUE(run->shown("/Level_Failed_Screen/Retry_Button"));
    failed.Retry_Clicked();
    failed.Revive_Clicked(); // no revive callback: nothing
    EXPECT_EQ(run->calls->hits, 1);
}

TEST_F(Screens, FailedScreenShownTwiceWithinASecondShowsRetryAfterTheFirstShowing) {
    auto& failed = run->screen<Level_Failed_Screen>("/Level_Failed_Screen");
    // The first showing schedules the retry button for frame 20 and the second, ten frames later,
    // for frame 30. The button is expected at frame 20, so showing the screen again does not
    // restart the wait.
    failed.Show({}, {});
    run->frames(10);
    failed.Show({}, {});
    run->frames(10);
    EXPECT_TRUE(run->shown("/Level_Failed_Screen/Retry_Button"));
    run->frames(10); // the second scheduled show only shows it again
    EXPECT_TRUE(run->shown("/Level_Failed_Screen/Retry_Button"));
}

TEST_F(Screens, DelayShowElementTriggeredOnAwakeHidesItsElementForOneSecond) {
    // One wraps its own object, the other a child named in Element.
    for (const char* element : {"/Self_Hint", "/Hint_Holder/Hint"}) EXPECT_FALSE(run->shown(element)) << element;
    // The holder stays visible while its child is hidden, which shows that the component acts on
    // the named element and not on its own object.
    EXPECT_TRUE(run->shown("/Hint_Holder"));
    run->frames(19);
    for (const char* element : {"/Self_Hint", "/Hint_Holder/Hint"}) EXPECT_FALSE(run->shown(element)) << element;
    run->frames(1);
    for (const char* element : {"/Self_Hint", "/Hint_Holder/Hint"}) EXPECT_TRUE(run->shown(element)) << element;
}

TEST_F(Screens, ShowElementHidesAVisibleElementAndShowsItAfterTheDelay) {
    // The delay started on awake has to run out first, so that the hint is visible when
    // Show_Element is called.
    run->frames(20);
    auto& hint = run->screen<Delay_Show_Element>("/Hint_Holder");
    // The argument sets the length of this wait: 0.5 s is ten frames, not the second used on
    // awake.
    hint.Show_Element(0.5f);
    EXPECT_FALSE(run->shown("/Hint_Holder/Hint"));
    run->frames(10);
    EXPECT_TRUE(run->shown("/Hint_Holder/Hint"));
}

// ---------------------------------------------------------------- settings

TEST_F(Screens, FreshStoreReadsAllOnAndClosingWritesOneUnderEveryKey) {
    EXPECT_TRUE(settings().Get_SFX_On());
    EXPECT_TRUE(settings().Get_Music_On());
    EXPECT_TRUE(settings().Get_Haptics_On());
    // Reading a missing key yields the default without writing it, so opening the game leaves the
    // store untouched.
    EXPECT_TRUE(store.all().empty());
    settings().Show_Popup();
    settings().Hide_Popup();
    // The fallback of -1 tells a key that was not written apart from a stored 0 or 1.
    EXPECT_EQ(store.get_int("Settings_SFX_On", -1), 1);
    EXPECT_EQ(store.get_int("Settings_Music_On", -1), 1);
    EXPECT_EQ(store.get_int("Settings_Haptics_On", -1), 1);
}

TEST_F(Screens, StoredSettingsReadAsOnUnlessZeroAndAreWrittenBackAsOneOrZero) {
    // The scene is already loaded at this point, so these values can reach the popup only because
    // Show_Popup reads the store again.
    store.set_int("Settings_SFX_On", 7);
    store.set_int("Settings_Music_On", 0);
    store.set_int("Settings_Haptics_On", -3);
    settings().Show_Popup();
    EXPECT_TRUE(settings().Get_SFX_On());
    EXPECT_FALSE(settings().Get_Music_On());
    EXPECT_TRUE(settings().Get_Haptics_On());
    settings().Hide_Popup();
    // Closing writes the switch state and not the number that was read, so 7 and -3 both become 1.
    EXPECT_EQ(store.get_int("Settings_SFX_On"), 1);
    EXPECT_EQ(store.get_int("Settings_Music_On"), 0);
    EXPECT_EQ(store.get_int("Settings_Haptics_On"), 1);
}

TEST_F(Screens, TogglesApplyAtOnceButReachTheStoreOnlyWhenTheWindowCloses) {
    settings().Show_Popup();
    settings().SFX_Button_Clicked();
    settings().Haptics_Button_Clicked();
    // The layer states are indexed by the enum's value, hence the cast.
    EXPECT_FALSE(audio().Audio_Layer_States[static_cast<size_t>(Layer::SFX)]);
    EXPECT_FALSE(audio().Haptics_On);
    EXPECT_TRUE(store.all().empty());

    // Left without closing (the application quits): the next opening shows the stored values.
    settings().Show_Popup();
    EXPECT_TRUE(settings().Get_SFX_On());
    EXPECT_TRUE(settings().Get_Haptics_On());
}

TEST_F(Screens, SwitchClickObeysTheNewSetting) {
    bl::audio_source_component* click = audio().Get_Sound("Menu_Click");
    settings().SFX_Button_Clicked(); // off: the click is not heard
    // The click sound belongs to a layer the button has just switched, so the new state must be
    // applied before the sound is judged.
    EXPECT_TRUE(click->muted());
    settings().SFX_Button_Clicked(); // on again: it is
    EXPECT_FALSE(click->muted());
    EXPECT_TRUE(click->is_playing());
}

TEST_F(Screens, IconsAreOpaqueWhenOnAndHalfTransparentWhenOffKeepingTheirColour) {
    // Stored before opening, so the music icon must already be faint and read OFF without a click.
    store.set_int("Settings_Music_On", 0);
    settings().Show_Popup();
    auto& sfx = run->screen<bl::ui_image>("/Settings_Popup/Window/SFX_Icon");
    auto& music = run->screen<bl::ui_image>("/Settings_Popup/Window/Music_Icon");
    auto& haptics = run->screen<bl::ui_image>("/Settings_Popup/Window/Haptics_Icon");
    auto& music_state = run->screen<bl::ui_text>("/Settings_Popup/Window/Music_Icon/State");
    EXPECT_EQ(sfx.color, (bl::color{0.2f, 0.6f, 1.0f, 1.0f}));
    EXPECT_EQ(music.color, (bl::color{0.2f, 0.6f, 1.0f, 0.5f}));
    EXPECT_EQ(music_state.text, "OFF") << "the state in words as well as by shade";
    settings().Haptics_Button_Clicked();
    settings().Music_Button_Clicked();
    EXPECT_EQ(haptics.color.a, 0.5f);
    EXPECT_EQ(music.color.a, 1.0f);
    EXPECT_EQ(music_state.text, "ON");
    // Only the alpha channel carries the state; the red value from the fixture has to survive the
    // toggle.
    EXPECT_EQ(haptics.color.r, 0.2f);
}

TEST_F(Screens, WindowOpensWithACubicEaseOutScaleUpFromTheTunables) {
    // The fixture's Settings: start scale 0.5, 0.4 s.
    game_object& window = run->find("/Settings_Popup/Window");
    settings().Show_Popup();
    EXPECT_TRUE(window.active_in_hierarchy());
    // The start scale is applied inside Show_Popup, so the window is not seen at full size for a
    // frame before it grows.
    EXPECT_EQ(window.local_scale(), (bl::vec3{0.5f, 0.5f, 0.5f}));
    run->frames(4); // half way: 1 - (1 - 0.5)^3 = 0.875 of the way
    // The scale travels from 0.5 to 1, so 0.875 of the way is 0.5 + 0.4375 = 0.9375.
    EXPECT_NEAR(window.local_scale().x, 0.5f + 0.5f * 0.875f, 1e-4f);
    EXPECT_NEAR(window.local_scale().z, 0.5f + 0.5f * 0.875f, 1e-4f);
    run->frames(4);
    EXPECT_EQ(window.local_scale(), (bl::vec3{1, 1, 1}));
    settings().Hide_Popup();
    EXPECT_FALSE(window.active_in_hierarchy());
}

TEST_F(Screens, WindowOpensOnUnscaledTimeWhileTheGameStandsStill) {
    game_object& window = run->find("/Settings_Popup/Window");
    // On game time the tween would stand still at its start scale; eight real frames of 0.05 s
    // must still finish the 0.4 s opening.
    run->w.set_time_scale(0);
    settings().Show_Popup();
    run->frames(8);
    EXPECT_EQ(window.local_scale(), (bl::vec3{1, 1, 1}));
    settings().Hide_Popup();
    EXPECT_EQ(run->w.time().time_scale, 0) << "no level was playing: closing leaves the clock as it found it";
}

struct SettingsRestart : ::testing::Test {
    // The test's name and the process id keep test processes running at the same time from sharing
    // one database.
    fs::path dir = fs::temp_directory_path() /
                   ("brightlane-ui-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "-" + std::to_string(getpid()));
    void SetUp() override { fs::remove_all(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::unique_ptr<bl::sqlite_store> open() {
        std::string error;
        // SetUp has removed the directory and nothing in the fixture creates it, so the store is
        // expected to open even where the directory does not exist yet.
        auto store = bl::sqlite_store::open((dir / "prefs.db").string(), error);
        EXPECT_TRUE(store) << error;
        return store;
    }
};

TEST_F(SettingsRestart, MusicSwitchedOffStaysMutedAfterTheNextStartUp) {
    {
        // The inner block ends the first session: the run is destroyed before the store it uses,
        // and the second session can then learn the setting from the file alone.
        auto store = open();
        Game_Run first(*store);
        auto& popup = first.screen<Settings_Popup>("/Settings_Popup");
        popup.Show_Popup();
        popup.Music_Button_Clicked();
        // Closing the popup is the step that saves; without it the second start would find music
        // on.
        popup.Hide_Popup();
    }
    auto store = open();
    Game_Run second(*store);
    Audio_Control& audio = *GDG::Audio_Control;
    // The popup is not opened in this session, so the saved setting has to be applied during
    // start-up.
    EXPECT_FALSE(audio.Audio_Layer_States[static_cast<size_t>(Layer::Music)]);
    EXPECT_TRUE(audio.Audio_Layer_States[static_cast<size_t>(Layer::SFX)]);
    audio.Play("Level_Music_01", true, Layer::Music);
    EXPECT_TRUE(audio.Get_Sound("Level_Music_01")->muted());
}

// ---------------------------------------------------------------- the shipped main scene

void activate_subtree(game_object& o) {
    // Sets the flag on each descendant too, since activating just the top object would leave parts
    // that are switched off individually hidden.
    o.set_active(true);
    for (int i = 0; i < o.child_count(); ++i) activate_subtree(*o.child(i));
}

bool is_within(const game_object* o, const game_object& ancestor) {
    // The walk starts at the object itself, so an object is within itself, and a null object, such
    // as a point with no element, gives false.
    for (; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

// The main scene as it ships, created but not yet run, with the loading cover lifted.
struct MainSceneScreens : ::testing::Test {
    bl::memory_store store;
    bl::world w;
    bl::ui_system& ui = w.add_system<bl::ui_system>(w);
    bl::scene* main = nullptr;

    void SetUp() override {
        GDG::Clear();
        w.services.store = &store;
        std::string error;
        auto s = bl::load_scene_file(registry(), BRIGHTLANE_SOURCE_DIR "/data/scenes/main.json", error);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // scene pointer without checking it.
        ASSERT_TRUE(s) << error;
        main = &w.load_main_scene(std::move(s));
        // A duration of zero clears the cover at once. Without this it would lie over the screens
        // and take the taps the tests aim at buttons.
        GDG::UI_Control->Loading_Screen->Hide(0);
    }
    void TearDown() override { GDG::Clear(); }
};

// Every button of every screen and window, with all its optional parts shown, lies on the
// phone screen and is the element a tap on its centre reaches: no label, panel or other
// screen's element covers it.
TEST_F(MainSceneScreens, EveryButtonIsOnScreenAndTakesATapOnItsCentre) {
    const char* screens[] = {"/Canvas/Home_Screen",           "/Canvas/Game_Screen",
                             "/Canvas/Level_Completed_Screen", "/Canvas/Level_Failed_Screen",
                             "/Canvas/Settings_Popup/Window",  "/Canvas/Not_Enough_Coins_Popup"};
    for (const char* path : screens) {
        game_object* screen = main->find_path(path);
        ASSERT_TRUE(screen) << path;
        activate_subtree(*screen);
        std::vector<bl::ui_button*> buttons;
        screen->get_components_in_children(buttons);
        // Guards against a pass without any check: with no buttons found, the loop below would
        // test nothing.
        EXPECT_FALSE(buttons.empty()) << path;
        for (const bl::ui_button* button : buttons) {
            const bl::pixel_rect r = bl::ui_rect::rect_of(button->object());
            // Two opposite corners inside the reference rectangle place the whole button inside
            // it.
            EXPECT_TRUE(bl::ui_canvas::reference_rect().contains({r.x0, r.y0}) &&
                        bl::ui_canvas::reference_rect().contains({r.x1, r.y1}))
                << button->object().path();
            const bl::vec2 centre{(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
            // The topmost element may be the button's own label or icon, which hands its touches
            // up to the button, so a descendant counts as a hit.
            EXPECT_TRUE(is_within(ui.element_at(centre), button->object())) << button->object().path();
        }
        // Hidden again so that this screen cannot cover the buttons of the next one.
        screen->set_active(false);
    }
}

// The in-level screen leaves the middle of the view to the full-screen touch receiver.
TEST_F(MainSceneScreens, GameScreenLetsTouchesThroughAwayFromItsButtons) {
    game_object& screen = *main->find_path("/Canvas/Game_Screen");
    activate_subtree(screen);
    // These points must miss the screen's elements even with its optional parts shown. An element
    // outside the screen, or none at all, satisfies the check.
    for (bl::vec2 p : {Centre, bl::vec2{540, 400}, bl::vec2{100, 1000}, bl::vec2{980, 1300}})
        EXPECT_FALSE(is_within(ui.element_at(p), screen)) << p.x << "," << p.y;
}

// ---------------------------------------------------------------- the outcome screens' words

// A screen component on its own object with two texts beside it, in a world of its own.
template <class Screen> struct lone_screen {
    bl::world w;
    Screen* screen = nullptr;
    bl::ui_text* first = nullptr;
    bl::ui_text* second = nullptr;
    lone_screen() {
        auto s = std::make_unique<bl::scene>("main");
        game_object* root = s->add_root(std::make_unique<game_object>("Screen"));
        // No scene file fills the fields here; the test connects the texts it needs after the
        // world has loaded the scene.
        screen = root->add_component<Screen>();
        first = root->add_child(std::make_unique<game_object>("First"))->add_component<bl::ui_text>();
        second = root->add_child(std::make_unique<game_object>("Second"))->add_component<bl::ui_text>();
        w.load_main_scene(std::move(s));
    }
};

TEST(OutcomeScreens, CompleteScreenCountsTheDollarsUpOverASecondAndNamesTheCoinsPaid) {
    lone_screen<Level_Completed_Screen> s;
    s.screen->Dollars_Text = s.first;
    s.screen->Reward_Text = s.second;
    s.screen->Show({});
    // The first number is the dollars, counted up from zero, and the second the coins, written at
    // once.
    s.screen->Show_Results(40, 80);
    EXPECT_EQ(s.first->text, "0");
    EXPECT_EQ(s.second->text, "+80 COINS");
    for (int i = 0; i < 10; ++i) s.w.frame(Frame); // half the count
    // The count is linear: 0.5 s of one second gives half of 40.
    EXPECT_EQ(s.first->text, "20");
    for (int i = 0; i < 10; ++i) s.w.frame(Frame);
    EXPECT_EQ(s.first->text, "40");
    s.w.frame(Frame);
    EXPECT_EQ(s.first->text, "40") << "the count stops at the level's dollars";
    // A level that paid nothing names no coins.
    s.screen->Show_Results(5, 0);
    EXPECT_EQ(s.second->text, "");
}

TEST(OutcomeScreens, FailedScreenSaysWhetherAnOfficerCaughtHerOrTheFinishFoundHerChased) {
    lone_screen<Level_Failed_Screen> s;
    s.screen->Title_Text = s.first;
    s.screen->Reason_Text = s.second;
    // The wording is set by the test, so it checks which pair of strings is chosen and does not
    // depend on the text in the scene data.
    s.screen->Caught_Title = "CAUGHT!";
    s.screen->Caught_Reason = "AN OFFICER CAUGHT YOU";
    s.screen->Finish_Title = "BUSTED!";
    s.screen->Finish_Reason = "THE POLICE CHASED YOU TO THE FINISH";
    s.screen->Show_Reason(true);
    EXPECT_EQ(s.first->text, "CAUGHT!");
    EXPECT_EQ(s.second->text, "AN OFFICER CAUGHT YOU");
    s.screen->Show_Reason(false);
    EXPECT_EQ(s.first->text, "BUSTED!");
    EXPECT_EQ(s.second->text, "THE POLICE CHASED YOU TO THE FINISH");
}

} // namespace
