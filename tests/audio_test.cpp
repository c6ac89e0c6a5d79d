// The audio layers and haptics of the audio control, and the playback-source component
// beneath it: on the silent device, without a device, and mixed for real through OpenAL.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/game_types.h"
#include "audio/Audio_Control.h"
#include "audio/audio_types.h"
#include "bot/bot_player.h"
#include "frame/GDG.h"
#include "input/Input_Control.h"
#include "level/Game_Control.h"
#include "openal_loopback.h"
#include "platform/hosts/native/openal_audio_device.h"
#include "platform/run/game_session.h"
#include "platform/runtime/runtime.h"
#include "platform/scene_data/scene_loader.h"
#include "platform/services/analytics_clients.h"
#include "platform/services/audio_source_component.h"
#include "platform/services/debug_log.h"
#include "platform/services/haptics.h"
#include "platform/services/key_value_store.h"
#include "platform/services/services_types.h"
#include "platform/services/silent_audio_device.h"
#include "platform/services/sound_synth.h"
#include "registry_reset.h"

namespace {

using bl::audio_source_component;
using bl::game_object;
using Layer = Audio_Control::e_Audio_Layers;

// Hangs a new child object called name under parent, gives it a source component and sets its
// clip. The parent owns the child, so the returned pointer is only borrowed. The callers here use
// it before the scene is handed to the world, so the clip is already set when the component is
// brought up.
audio_source_component* add_source(game_object& parent, const std::string& name, const std::string& clip) {
    auto* source = parent.add_child(std::make_unique<game_object>(name))->add_component<audio_source_component>();
    source->clip = clip;
    return source;
}

// True only for exactly one entry. A source listed twice gives false just as an absent one does,
// so a true result also rules out duplicates.
bool in_layer(const Audio_Control& audio, Layer layer, const audio_source_component* source) {
    const auto& list = audio.Audio_Layers[static_cast<size_t>(layer)];
    return std::count(list.begin(), list.end(), source) == 1;
}

// The control with its sounds, as the main scene carries them:
//   /Audio           Audio_Control
//     /Effects/Menu_Click    the first "Menu_Click" in hierarchy order
//     /Menu_Click            a second one, never used
//     /Success, /Fail, /Level_Music_01
//     /Buy_Item              inactive when the control is created
struct AudioControl : ::testing::Test {
    // The device and haptics are declared before the world because members are destroyed in
    // reverse order: the world holds plain pointers to both and has to go first.
    bl::silent_audio_device device;
    bl::recording_haptics haptics;
    bl::world w;
    // These pointers are borrowed from the scene, which the world owns once SetUp has run.
    Audio_Control* audio = nullptr;
    audio_source_component* click = nullptr;
    audio_source_component* second_click = nullptr;
    audio_source_component* success = nullptr;
    audio_source_component* fail = nullptr;
    audio_source_component* music = nullptr;
    audio_source_component* buy = nullptr;

    // The order here matters. The services are set before the scene loads, so the components find
    // the device as they come up. The sources are added in the order the collection test expects
    // to read back, and Buy_Item is switched off before loading so that the control is created
    // while it is inactive.
    void SetUp() override {
        w.services.audio = &device;
        w.services.haptic = &haptics;
        auto s = std::make_unique<bl::scene>("main");
        game_object* root = s->add_root(std::make_unique<game_object>("Audio"));
        audio = root->add_component<Audio_Control>();
        click = add_source(*root->add_child(std::make_unique<game_object>("Effects")), "Menu_Click", "Menu_Click");
        second_click = add_source(*root, "Menu_Click", "Menu_Click");
        success = add_source(*root, "Success", "Success");
        fail = add_source(*root, "Fail", "Fail");
        music = add_source(*root, "Level_Music_01", "Level_Music_01");
        buy = add_source(*root, "Buy_Item", "Buy_Item");
        buy->object().set_active(false);
        w.load_main_scene(std::move(s));
    }

    // Looks up the device's own record of a source, so a test can check what reached the device
    // and not just what the component remembers. The device's state() gives null for a source it
    // does not know, so this needs a component that holds a live device source.
    const bl::silent_audio_device::source_state& on_device(const audio_source_component* source) const {
        return *device.state(source->device_source());
    }
    // Runs frames until `seconds` of game time have passed.
    void advance(double seconds) {
        // Whole frames of 0.02 s are run, so the time is rounded up: advance(0.13) runs seven
        // frames, 0.14 s.
        for (double t = 0; t < seconds; t += 0.02) w.frame(0.02f);
    }
};

// Buy_Item is missing from the expected list because it was inactive during loading. Both layer
// states start true, meaning neither layer mutes what is played in it.
TEST_F(AudioControl, CreationCollectsActiveSourcesInHierarchyOrderAndOpensBothLayers) {
    EXPECT_EQ(audio->Audio_Sources,
              (std::vector<audio_source_component*>{click, second_click, success, fail, music}));
    EXPECT_EQ(audio->Audio_Layers.size(), 2u);
    EXPECT_TRUE(audio->Audio_Layers[0].empty());
    EXPECT_TRUE(audio->Audio_Layers[1].empty());
    EXPECT_EQ(audio->Audio_Layer_States, (std::vector<bool>{true, true}));
    EXPECT_TRUE(audio->Haptics_On);

    // A source that was inactive at creation is not the control's, even once active.
    buy->object().set_active(true);
    audio->Play_Buy_Item();
    EXPECT_FALSE(buy->is_playing());
}

TEST_F(AudioControl, OnlyTheFirstSourceOfANameIsPlayedOrStopped) {
    // Played directly on the component, past the control. This is the one play second_click should
    // have at the end; if the control played every source of that name, its count would be 2.
    second_click->play();
    audio->Play_Menu_Click();
    EXPECT_EQ(on_device(click).plays, 1);
    EXPECT_EQ(on_device(second_click).plays, 1);
    // The second source is still sounding, so this shows that a stop by name also reaches only the
    // first match.
    audio->Stop("Menu_Click");
    EXPECT_FALSE(click->is_playing());
    EXPECT_TRUE(second_click->is_playing());
    EXPECT_EQ(audio->Get_Sound("Menu_Click"), click);
    EXPECT_EQ(audio->Get_Sound("menu_click"), nullptr); // exact, case-sensitive
}

TEST_F(AudioControl, UnknownNameChangesNothingAndReportsNothing) {
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    // The type of the second argument picks the overload: a bool sets looping, a float is the
    // spread of the random pitch. Both go through the name lookup, so both are tried with a name
    // that has no source.
    audio->Play("Nope", true, Layer::Music);
    audio->Play("Nope", 0.1f, Layer::SFX);
    audio->Stop("Nope");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(audio->Audio_Layers[0].empty());
    EXPECT_TRUE(audio->Audio_Layers[1].empty());
    for (const audio_source_component* s : audio->Audio_Sources) EXPECT_EQ(on_device(s).plays, 0);
}

TEST_F(AudioControl, ReplayRestartsFromTheStartAndStandsOnceInItsLayer) {
    audio->Play("Level_Music_01", true, Layer::Music);
    audio->Play("Level_Music_01", true, Layer::Music);
    // Two plays on the device show that the second call restarted the sound instead of being
    // ignored, while the one-element list below shows that it did not add a second entry.
    EXPECT_EQ(on_device(music).plays, 2);
    EXPECT_TRUE(on_device(music).looping);
    EXPECT_EQ(audio->Audio_Layers[1], std::vector<audio_source_component*>{music});
    EXPECT_TRUE(audio->Audio_Layers[0].empty());
}

TEST_F(AudioControl, StoppedSourceKeepsItsMuteUntilPlayedAgain) {
    // The switch is thrown while the effects layer is still empty, so the mute seen below can only
    // come from Play applying the layer's stored state to the source it adds.
    audio->Set_SFX_On(false);
    audio->Play_Success();
    EXPECT_TRUE(on_device(success).playing);
    EXPECT_TRUE(on_device(success).muted);

    // Stopping takes the source out of its layer but does not touch its mute.
    audio->Stop("Success");
    EXPECT_FALSE(success->is_playing());
    EXPECT_FALSE(in_layer(*audio, Layer::SFX, success));
    // Out of the layer, the switch no longer reaches it...
    audio->Set_SFX_On(true);
    EXPECT_TRUE(success->muted());
    // ...until it is played again and takes the layer's state.
    audio->Play_Success();
    EXPECT_FALSE(success->muted());
    EXPECT_FALSE(on_device(success).muted);
}

TEST_F(AudioControl, EffectsSwitchMutesOnlyEffectsPlayedAndNotStopped) {
    audio->Play_Success();
    audio->Play_Fail();
    audio->Stop("Fail");
    audio->Play("Level_Music_01", true, Layer::Music);
    // One source stands for each case: success is in the effects layer, fail was played but left
    // the layer when stopped, click was never played, and music is in the other layer. Only the
    // first may be muted.
    audio->Set_SFX_On(false);
    EXPECT_TRUE(success->muted());
    EXPECT_FALSE(fail->muted());
    EXPECT_FALSE(click->muted());
    EXPECT_FALSE(music->muted());
}

TEST_F(AudioControl, MusicSwitchActsOnPlayingMusicAtOnce) {
    audio->Play("Level_Music_01", true, Layer::Music);
    audio->Set_Music_On(false);
    // Read from the device, not the component, to show that the switch reaches a sound already
    // under way.
    EXPECT_TRUE(on_device(music).muted);
    EXPECT_TRUE(on_device(music).playing); // muted, not stopped
    audio->Set_Music_On(true);
    EXPECT_FALSE(on_device(music).muted);
}

TEST_F(AudioControl, MusicStartedWhileMusicIsOffPlaysMutedUntilSwitchedOn) {
    audio->Set_Music_On(false);
    audio->Play("Level_Music_01", true, Layer::Music);
    EXPECT_TRUE(on_device(music).playing);
    EXPECT_TRUE(on_device(music).muted);
    audio->Set_Music_On(true);
    EXPECT_FALSE(on_device(music).muted);
}

// Layers are lists of sources, not a property of the source, so one source can stand in both and
// be muted by either switch.
TEST_F(AudioControl, SourcePlayedInBothLayersFollowsBothSwitchesAndOneStopTakesItOut) {
    audio->Play_Success();
    audio->Play("Success", false, Layer::Music);
    EXPECT_TRUE(in_layer(*audio, Layer::SFX, success));
    EXPECT_TRUE(in_layer(*audio, Layer::Music, success));

    audio->Set_Music_On(false);
    EXPECT_TRUE(success->muted());
    audio->Set_Music_On(true);
    // Music is back on at this point, so the mute that follows is due to the effects switch alone.
    audio->Set_SFX_On(false);
    EXPECT_TRUE(success->muted());
    audio->Set_SFX_On(true);

    audio->Stop("Success");
    EXPECT_TRUE(audio->Audio_Layers[0].empty());
    EXPECT_TRUE(audio->Audio_Layers[1].empty());
    // The source was left unmuted by the last effects switch. It is now in neither layer, so this
    // switch must leave it that way.
    audio->Set_Music_On(false);
    EXPECT_FALSE(success->muted());
}

TEST_F(AudioControl, RandomPitchStaysInRangeAndLeavesLoopingAlone) {
    // A spread r must keep the pitch within 1 - r and 1 + r: 0.1 allows 0.9 to 1.1, and 0 pins it
    // to exactly 1.
    struct pitch_case {
        float randomize;
        float lo, hi;
    };
    const pitch_case cases[] = {{0.0f, 1.0f, 1.0f}, {0.1f, 0.9f, 1.1f}};
    // Started with looping on through the bool overload, so the check at the end can tell whether
    // the float overload ever clears it.
    audio->Play("Level_Music_01", true, Layer::Music);
    for (const pitch_case& c : cases) {
        SCOPED_TRACE(c.randomize);
        // The pitch is random, so a single draw could land in range by luck; many draws make a
        // wrong range likely to show.
        for (int i = 0; i < 200; ++i) {
            audio->Play("Level_Music_01", c.randomize, Layer::Music);
            ASSERT_GE(music->pitch, c.lo);
            ASSERT_LE(music->pitch, c.hi);
            // Compared exactly, since the component's pitch is meant to be handed to the device
            // unchanged.
            ASSERT_EQ(on_device(music).pitch, music->pitch);
        }
    }
    EXPECT_TRUE(on_device(music).looping);
    // By now the source has been played 401 times, once to start and 200 times for each spread,
    // and still stands in the layer once.
    EXPECT_EQ(audio->Audio_Layers[1].size(), 1u);
}

TEST_F(AudioControl, HapticShortcutsRequestTheirPatternOnlyWhileHapticsAreOn) {
    // One row for each shortcut. The lambdas capture nothing, so they convert to plain function
    // pointers. Where requests is false the shortcut must ask for nothing even with haptics on,
    // and pattern is not looked at.
    struct haptic_case {
        void (*shortcut)(Audio_Control&);
        bool requests;
        bl::haptic_pattern pattern;
    };
    const std::vector<haptic_case> cases = {
        {[](Audio_Control& a) { a.Play_Haptic_Success(); }, true, bl::haptic_pattern::success},
        {[](Audio_Control& a) { a.Play_Haptic_Failure(); }, true, bl::haptic_pattern::failure},
        {[](Audio_Control& a) { a.Play_Haptic_Step(); }, true, bl::haptic_pattern::medium_impact},
        {[](Audio_Control& a) { a.Play_Haptic_Heavy(); }, false, {}},
        {[](Audio_Control& a) { a.Play_Haptic_Medium(); }, false, {}},
    };
    // On comes first and off last, so haptics are still off when the sound check after the loops
    // runs.
    for (const bool on : {true, false}) {
        audio->Set_Haptics_On(on);
        for (const haptic_case& c : cases) {
            // Emptied before each call so that a row is judged only by what its own shortcut
            // requested.
            haptics.requests.clear();
            c.shortcut(*audio);
            if (on && c.requests) {
                // The whole request is compared, so a change to the vibration fallback, controller
                // rumble or controller id fails the test as well as a wrong pattern.
                const bl::haptic_request expected{.pattern = c.pattern,
                                                  .fall_back_to_vibration = false,
                                                  .allow_controller_rumble = true,
                                                  .controller_id = -1};
                EXPECT_EQ(haptics.requests, std::vector<bl::haptic_request>{expected});
            } else {
                EXPECT_TRUE(haptics.requests.empty());
            }
        }
    }
    // Haptics off leaves the sounds alone.
    audio->Play_Success();
    EXPECT_TRUE(success->is_playing());
}

TEST_F(AudioControl, StopThenPlayAtOnceLeavesTheOldHapticRoutineRunningBesideTheNew) {
    audio->Play_Haptic_Continuous();
    EXPECT_EQ(audio->Haptic_Continuous_Pulses(), 1); // the first step runs at once
    // Seven frames, 0.14 s, is long enough for one more step of the routine and too short for two,
    // which is why the count goes from 1 to 2.
    advance(0.13);
    EXPECT_EQ(audio->Haptic_Continuous_Pulses(), 2);

    // The old routine has not taken a step since the flag was cleared, so it sees it set again.
    audio->Stop_Haptic_Continuous();
    // Starting again runs the new routine's first step at once, 2 to 3. With the flag set again
    // the old routine also carries on, so the next interval adds two steps, 3 to 5.
    audio->Play_Haptic_Continuous();
    EXPECT_EQ(audio->Haptic_Continuous_Pulses(), 3);
    advance(0.13);
    EXPECT_EQ(audio->Haptic_Continuous_Pulses(), 5); // both routines stepped

    audio->Stop_Haptic_Continuous();
    // Several step intervals long, so a routine that had survived the stop would have raised the
    // count.
    advance(0.5);
    EXPECT_EQ(audio->Haptic_Continuous_Pulses(), 5); // both ended at their next step
    EXPECT_TRUE(haptics.requests.empty()); // the medium impact it plays is not felt
}

// ---------------------------------------------------------------- the source component

struct AudioSource : ::testing::Test {
    // Declared before the world so that it outlives it; the world only keeps a pointer to it.
    bl::silent_audio_device device; // the tests that want a device set it in w.services
    bl::world w;
    game_object* root = nullptr;

    // Loads a main scene of one object carrying the sources `make` adds below it.
    template <class Make> void load(Make make) {
        auto s = std::make_unique<bl::scene>("main");
        root = s->add_root(std::make_unique<game_object>("Sounds"));
        // The sources are built before the world takes the scene, so whatever make sets on them,
        // such as pitch, loop or play_on_awake, is in place when loading brings the components up.
        make(*root);
        w.load_main_scene(std::move(s));
    }
};

// With no device the component keeps its own state: it counts as playing from play() until stop(),
// although nothing is heard, and its mute outlasts the stop as it does with a device.
TEST_F(AudioSource, WithoutADeviceKeepsEverySettingAndPlaysNothing) {
    audio_source_component* s = nullptr;
    load([&](game_object& r) { s = add_source(r, "Success", "Success"); });
    EXPECT_EQ(s->device_source(), bl::audio_source::none);
    s->set_mute(true);
    s->set_loop(true);
    s->set_pitch(1.2f);
    s->play();
    EXPECT_TRUE(s->is_playing());
    EXPECT_TRUE(s->muted());
    EXPECT_TRUE(s->loop);
    EXPECT_FLOAT_EQ(s->pitch, 1.2f);
    s->stop();
    EXPECT_FALSE(s->is_playing());
    EXPECT_TRUE(s->muted());
}

TEST_F(AudioSource, BadClipOrPitchIsOneLineNamingTheObject) {
    w.services.audio = &device;
    bl::capture_log_sink log;
    // Installed before loading because both reports are made while the scene loads; they are
    // compared before anything is played.
    bl::scoped_log_sink scope(log);
    audio_source_component* unknown = nullptr;
    audio_source_component* slow = nullptr;
    load([&](game_object& r) {
        // Sound names are case-sensitive, so the lower-case name matches no sound although
        // "Success" does.
        unknown = add_source(r, "Typo", "success");
        slow = add_source(r, "Slow", "Fail");
        slow->pitch = 0;
    });
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "/Sounds/Typo: audio_source_component: no sound named \"success\"",
                             "/Sounds/Slow: audio_source_component: pitch must be above 0; playing at 1"}));
    unknown->play();
    EXPECT_FALSE(unknown->is_playing());
    // The source still has a device source, but without a usable clip no play is ever passed on to
    // it.
    EXPECT_EQ(device.state(unknown->device_source())->plays, 0);
    // The device is given the fallback of 1 in place of the authored 0.
    EXPECT_FLOAT_EQ(device.state(slow->device_source())->pitch, 1.0f);

    // At run time a bad pitch is refused and the last good one kept.
    slow->set_pitch(1.1f);
    slow->set_pitch(-1.0f);
    EXPECT_FLOAT_EQ(slow->pitch, 1.1f);
    EXPECT_FLOAT_EQ(device.state(slow->device_source())->pitch, 1.1f);
}

TEST_F(AudioSource, SourcesOfOneClipShareOneBufferPerDevice) {
    w.services.audio = &device;
    audio_source_component *a = nullptr, *b = nullptr, *other = nullptr;
    load([&](game_object& r) {
        a = add_source(r, "A", "Menu_Click");
        b = add_source(r, "B", "Menu_Click");
        other = add_source(r, "C", "Fail");
    });
    // Every source is played first because the device records a source's buffer when it is played;
    // the comparisons below read that record.
    for (audio_source_component* s : {a, b, other}) s->play();
    EXPECT_NE(device.state(a->device_source())->buffer, bl::audio_buffer::none);
    EXPECT_EQ(device.state(a->device_source())->buffer, device.state(b->device_source())->buffer);
    EXPECT_NE(device.state(a->device_source())->buffer, device.state(other->device_source())->buffer);

    // Another device gets buffers of its own.
    bl::silent_audio_device second;
    bl::world w2;
    w2.services.audio = &second;
    auto s = std::make_unique<bl::scene>("main");
    // Fail already has a buffer on the first device, so this source shows that a clip known to one
    // device is still prepared for another.
    audio_source_component* there = add_source(*s->add_root(std::make_unique<game_object>("R")), "A", "Fail");
    w2.load_main_scene(std::move(s));
    there->play();
    EXPECT_NE(second.state(there->device_source())->buffer, bl::audio_buffer::none);
}

// A device that counts the samples each buffer is made from; `heard` says whether it plays
// them, or makes buffers without samples as a device that makes no sound does.
class sample_counting_audio final : public bl::audio_device {
public:
    // The flag decides which of the two buffer calls the component ends up relying on, so one
    // class can stand for both kinds of device.
    explicit sample_counting_audio(bool heard) : heard_(heard) {}
    // Holds one entry for each create_buffer call, in call order, so it shows both which sounds
    // were handed over and whether one was handed over twice.
    std::vector<size_t> samples_given;
    // Counts buffers of both kinds and doubles as the handle source. It is incremented before use,
    // so the first handle is 1.
    int buffers = 0;
    bl::audio_buffer create_buffer(std::span<const std::int16_t> samples, int) override {
        samples_given.push_back(samples.size());
        return bl::audio_buffer{++buffers};
    }
    // Returning none says that this device needs real samples, and the component then goes through
    // create_buffer. A real handle means the sound need not be synthesized at all.
    bl::audio_buffer create_unheard_buffer() override { return heard_ ? bl::audio_buffer::none : bl::audio_buffer{++buffers}; }
    // All sources share one handle, which is enough here because this device keeps nothing for
    // each source.
    bl::audio_source create_source() override { return bl::audio_source{1}; }
    void destroy_source(bl::audio_source) override {}
    void play(bl::audio_source, bl::audio_buffer) override {}
    void stop(bl::audio_source) override {}
    void set_muted(bl::audio_source, bool) override {}
    void set_looping(bl::audio_source, bool) override {}
    void set_pitch(bl::audio_source, float) override {}
    bool is_playing(bl::audio_source) const override { return false; }

private:
    bool heard_;
};

TEST_F(AudioSource, ADeviceThatMakesNoSoundIsGivenNoSamplesAndOneThatPlaysIsGivenTheSoundsOnce) {
    for (const bool heard : {true, false}) {
        SCOPED_TRACE(heard ? "heard" : "unheard");
        // Each pass gets a fresh device and world, so no buffer carries over from one to the next.
        // The device is declared first to outlive the world that points to it.
        sample_counting_audio counting(heard);
        bl::world here;
        here.services.audio = &counting;
        auto s = std::make_unique<bl::scene>("main");
        game_object* r = s->add_root(std::make_unique<game_object>("R"));
        audio_source_component* music = add_source(*r, "Music", "Level_Music_01");
        audio_source_component* again = add_source(*r, "Again", "Level_Music_01");
        audio_source_component* click = add_source(*r, "Click", "Menu_Click");
        here.load_main_scene(std::move(s));
        for (audio_source_component* source : {music, again, click}) source->play();
        // Three sources use two clips, so the two sources of Level_Music_01 must share a buffer.
        EXPECT_EQ(counting.buffers, 2); // one a sound
        if (heard) {
            // The sizes appear in the order the clips are first met, the music and then the click,
            // and the music only once despite its two sources.
            EXPECT_EQ(counting.samples_given, (std::vector<size_t>{bl::synthesize_sound("Level_Music_01").size(),
                                                                  bl::synthesize_sound("Menu_Click").size()}));
        } else {
            EXPECT_TRUE(counting.samples_given.empty());
        }
    }
    // The silent device is one that makes no sound: its buffers still play.
    w.services.audio = &device;
    audio_source_component* s = nullptr;
    load([&](game_object& root_object) { s = add_source(root_object, "Music", "Level_Music_02"); });
    s->play();
    EXPECT_NE(device.state(s->device_source())->buffer, bl::audio_buffer::none);
    EXPECT_EQ(device.state(s->device_source())->plays, 1);
}

TEST_F(AudioSource, FollowsItsObjectsActivationAndFreesItsDeviceSource) {
    w.services.audio = &device;
    audio_source_component* s = nullptr;
    load([&](game_object& r) {
        s = add_source(r, "Music", "Level_Music_02");
        s->loop = true;
        // Set before loading, so the source starts by itself; that start is the first of the two
        // plays counted below.
        s->play_on_awake = true;
    });
    // The handle is copied because the component is destroyed further down, and s must not be used
    // after that.
    const bl::audio_source handle = s->device_source();
    EXPECT_TRUE(device.state(handle)->playing);
    EXPECT_TRUE(device.state(handle)->looping);

    s->object().set_active(false);
    EXPECT_FALSE(device.is_playing(handle));
    s->object().set_active(true);
    // Switching the object back on starts the source again because of play_on_awake: one play from
    // loading and one from here.
    EXPECT_EQ(device.state(handle)->plays, 2);

    w.destroy(s->object());
    w.frame(0.02f);
    // Null means the device no longer knows the handle, so destroying the object also released its
    // device source.
    EXPECT_EQ(device.state(handle), nullptr);
}

TEST(AudioTypes, SceneFileAuthorsSourcesAndButtonsReachTheShortcuts) {
    // The loader creates components by looking up their type names in this registry, so both
    // groups must be registered before the file is read: the services' types for the sources and
    // the audio types for the control.
    bl::type_registry reg;
    bl::register_service_component_types(reg);
    register_audio_types(reg);
    std::string error;
    std::unique_ptr<bl::scene> s = bl::load_scene_file(reg, BRIGHTLANE_FIXTURES "/audio/main.json", error);
    // Fatal, because everything below uses the scene; the loader's own message is printed with the
    // failure.
    ASSERT_NE(s, nullptr) << error;

    bl::silent_audio_device device;
    bl::world w;
    w.services.audio = &device;
    bl::scene& main = w.load_main_scene(std::move(s));
    auto* audio = main.find_path("/Audio")->get_component<Audio_Control>();
    auto* music = main.find_path("/Audio/Level_Music_01")->get_component<audio_source_component>();
    ASSERT_NE(audio, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, "Level_Music_01");
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(music->play_on_awake);
    // The fixture uses a pitch other than the usual 1, so a value that was never read from the
    // file would be noticed.
    EXPECT_FLOAT_EQ(music->pitch, 0.5f);
    EXPECT_TRUE(music->is_playing());

    // A button's event list binds the operation by name, as the loader does.
    const bl::operation_entry* click = reg.find_type("Audio_Control")->find_operation("Play_Menu_Click");
    ASSERT_NE(click, nullptr);
    // bind ties the operation to this control and returns something callable, which is called at
    // once, as a press of the button would do.
    click->bind(*audio)();
    EXPECT_TRUE(audio->Get_Sound("Menu_Click")->is_playing());
}

// ---------------------------------------------------------------- mixed for real

TEST(AudioControlOpenAL, SuccessIsHeardAndExactlySilentWithEffectsOff) {
    // Comes first because the configuration has to be in force before OpenAL is first used, and
    // the support check on the next line may already use it.
    openal_loopback::scoped_config config;
    if (!bl::openal_audio_device::loopback_supported())
        GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback, so nothing can be rendered into memory";
    // Declared before the world, which only borrows it, so the world is destroyed while the device
    // still exists.
    const auto device = bl::openal_audio_device::open_loopback(1);
    ASSERT_NE(device, nullptr);
    bl::world w;
    w.services.audio = device.get();
    auto s = std::make_unique<bl::scene>("main");
    game_object* root = s->add_root(std::make_unique<game_object>("Audio"));
    auto* audio = root->add_component<Audio_Control>();
    audio_source_component* success = add_source(*root, "Success", "Success");
    w.load_main_scene(std::move(s));
    constexpr int tenth_second = bl::openal_audio_device::loopback_sample_rate / 10;

    audio->Play_Success();
    EXPECT_GT(openal_loopback::peak(device->render(tenth_second)), 1000);

    // A stop fades the sound out over a few milliseconds; let that pass first.
    audio->Stop("Success");
    device->render(tenth_second);
    EXPECT_EQ(openal_loopback::peak(device->render(tenth_second)), 0);

    audio->Set_SFX_On(false);
    audio->Play_Success();
    // No block is thrown away this time. The source is muted as it starts, so there is no sound to
    // fade out and the mix must be zero from the first sample.
    EXPECT_EQ(openal_loopback::peak(device->render(tenth_second)), 0);
    // Tells a muted sound from one that was never started, since both give a silent mix.
    EXPECT_TRUE(success->is_playing());
}

// ---------------------------------------------------------------- the shipped game, mixed

// The shipped game mixed through the loopback device while the bot plays the first level,
// with the sound switches stored as a player left them. After every frame the mix of that
// frame's time is rendered and its loudest sample kept.
struct mixed_game {
    // What is kept for one frame. Storing the peak and not the samples keeps a minute of play
    // small.
    struct slice {
        bool playing;       // the level was playing during this frame
        bool door_started;  // a door's sound started during this frame
        int peak;
    };

    openal_loopback::scoped_config config; // before any OpenAL call
    registry_reset reset;
    std::unique_ptr<bl::openal_audio_device> device;
    bl::memory_store store;
    bl::null_haptics haptics;
    bl::recording_analytics analytics;
    bl::recording_publisher publisher;
    // Declared after the services it is given pointers to, so it is destroyed before them.
    std::unique_ptr<bl::game_session> session;
    std::vector<slice> slices;

    // The step given to the world and the length of sound rendered after it cover the same
    // sixtieth of a second, so the mix keeps pace with game time.
    static constexpr float frame_step = 1.0f / 60;
    static constexpr int frame_samples = bl::openal_audio_device::loopback_sample_rate / 60;

    // False when this OpenAL cannot render into memory.
    bool open(bool sfx_on, bool music_on) {
        if (!bl::openal_audio_device::loopback_supported()) return false;
        device = bl::openal_audio_device::open_loopback(1);
        // A loopback device that cannot be opened is treated like missing support, and the callers
        // skip the test.
        if (!device) return false;
        // The save is filled in before the session is built and started, so the game comes up with
        // these switches already in place.
        store.set_int("Save_Data_Version", 1);
        store.set_int("Settings_SFX_On", sfx_on ? 1 : 0);
        store.set_int("Settings_Music_On", music_on ? 1 : 0);
        session = std::make_unique<bl::game_session>(
            brightlane_game(), bl::shipped_scene_dir(), 1, bl::host_services{&store, device.get(), &haptics, &analytics, &publisher});
        session->game_world().add_system<bl::bot_player>(session->game_world());
        std::string error;
        // EXPECT is used because the ASSERT macros return without a value and so do not compile in
        // a function that returns bool.
        EXPECT_TRUE(session->start(error)) << error;
        return true;
    }

    // Plays until the first level has been played and stopped, or a minute of game time.
    void play_first_level() {
        bl::world& w = session->game_world();
        // The previous frame's values, needed to notice the frame on which the level ends or a
        // door's sound begins.
        bool was_playing = false, door_was_sounding = false;
        while (w.time().game_time < 60) {
            w.frame(frame_step);
            const bool playing = GDG::Game_Control->Playing;
            const bool door_sounding = GDG::Audio_Control->Get_Sound("Door_Change")->is_playing();
            // The frame on which play stops still counts as play, because was_playing is true
            // there. A door counts only when its sound goes from silent to sounding: silent,
            // sounding, sounding, silent, sounding gives two starts. The device is rendered every
            // frame, in or out of play, because the loopback mix only moves on when rendered.
            slices.push_back({playing || was_playing, door_sounding && !door_was_sounding,
                              openal_loopback::peak(device->render(frame_samples))});
            // Checked after the slice is stored, so the level's last frame is part of the record.
            if (was_playing && !playing) break;
            was_playing = playing;
            door_was_sounding = door_sounding;
        }
    }

    std::vector<slice> during_play() const {
        std::vector<slice> played;
        for (const slice& s : slices)
            if (s.playing) played.push_back(s);
        return played;
    }
};

TEST(AudioShippedGame, LevelMusicIsHeardThroughoutPlayAndSilentWithTheMusicSwitchOff) {
    // Effects off: whatever is heard is the music.
    mixed_game with_music;
    if (!with_music.open(/*sfx_on=*/false, /*music_on=*/true))
        GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback, so nothing can be rendered into memory";
    with_music.play_first_level();
    const std::vector<mixed_game::slice> played = with_music.during_play();
    // At 60 frames a second, 600 frames are ten seconds. This also keeps the loop below from
    // passing with nothing to check.
    ASSERT_GT(played.size(), 600u) << "the level should take more than ten seconds";
    // Every half second of play, from its first frame to its last, carries the music.
    for (std::size_t from = 0; from + 30 <= played.size(); from += 30) {
        int loudest = 0;
        // The loudest frame of 30 is taken because music has quiet moments; one quiet frame is
        // fine, half a second of them is not.
        for (std::size_t i = from; i < from + 30; ++i) loudest = std::max(loudest, played[i].peak);
        EXPECT_GT(loudest, 1000) << "silent half second from frame " << from << " of play";
    }
    // Index 1 is the music layer. The global control can still be used here because the session
    // lives until the end of the test.
    EXPECT_TRUE(GDG::Audio_Control->Audio_Layers[1].empty()) << "the level's end stops its music";
}

TEST(AudioShippedGame, WithMusicAndEffectsOffTheWholeGameIsExactlySilent) {
    mixed_game silent;
    if (!silent.open(/*sfx_on=*/false, /*music_on=*/false))
        GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback, so nothing can be rendered into memory";
    silent.play_first_level();
    // Without this, a level that never started would also be silent and the test would show
    // nothing.
    ASSERT_GT(silent.during_play().size(), 600u);
    // The music still plays, muted, in its layer until the level ends.
    int loudest = 0;
    // Goes over every recorded frame, including those before play began, and not just the frames
    // of play.
    for (const mixed_game::slice& s : silent.slices) loudest = std::max(loudest, s.peak);
    EXPECT_EQ(loudest, 0);
}

TEST(AudioShippedGame, EveryDoorSheWalksThroughIsHeard) {
    // Music off: whatever is heard is an effect.
    mixed_game effects;
    if (!effects.open(/*sfx_on=*/true, /*music_on=*/false))
        GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback, so nothing can be rendered into memory";
    effects.play_first_level();
    int doors = 0;
    for (const mixed_game::slice& s : effects.during_play()) {
        if (!s.door_started) continue;
        ++doors;
        // The peak is taken from the very frame in which the sound was seen to start, so the door
        // must be audible within its first sixtieth of a second.
        EXPECT_GT(s.peak, 1000) << "door " << doors << " made no sound";
    }
    // If no door had been recorded, the loop would have checked nothing and passed.
    EXPECT_GE(doors, 3) << "the bot walks through several doors of the first level";
}

// ---------------------------------------------------------------- the shipped game's effects

// The shipped game on the silent device, one level played, counting each sound's plays and
// the haptic requests.
struct counted_game {
    // The members up to the analytics clients come before the session because it is handed
    // pointers to them and must be destroyed first.
    registry_reset reset;
    bl::memory_store store;
    bl::silent_audio_device device;
    bl::recording_haptics haptics;
    bl::recording_analytics analytics;
    bl::recording_publisher publisher;
    std::unique_ptr<bl::game_session> session;

    // With the bot steering, or with one tap and no steering at all.
    counted_game(int level_index, bool bot, bool haptics_on) {
        store.set_int("Save_Data_Version", 1);
        // Levels count from 0, so 1 selects the second level.
        store.set_int("Current_Level_Index", level_index);
        store.set_int("Settings_Haptics_On", haptics_on ? 1 : 0);
        session = std::make_unique<bl::game_session>(brightlane_game(), bl::shipped_scene_dir(), 1,
                                                     bl::host_services{&store, &device, &haptics, &analytics, &publisher});
        bl::world& w = session->game_world();
        if (bot) w.add_system<bl::bot_player>(w);
        std::string error;
        // A constructor cannot use the ASSERT macros, since they return from the function they
        // stand in, so a failed start is reported without stopping here.
        EXPECT_TRUE(session->start(error)) << error;
        bool was_playing = false;
        // The limit ends the run if the level never finishes; normally the loop stops on the first
        // frame after play.
        while (w.time().game_time < 90) {
            w.frame(1.0f / 60);
            const bool playing = GDG::Game_Control->Playing;
            // The same point is pressed on every frame of play, so the pointer never moves and she
            // is not steered.
            if (playing && !bot) GDG::Input_Control->On_Pointer_Down({540, 1500});
            if (was_playing && !playing) break;
            was_playing = playing;
        }
    }
    int plays(const std::string& sound) const {
        const audio_source_component* source = GDG::Audio_Control->Get_Sound(sound);
        // A name the control does not have gives -1, which keeps a missing source apart from one
        // that was never played, 0.
        return source ? device.state(source->device_source())->plays : -1;
    }
    int requests(bl::haptic_pattern pattern) const {
        return static_cast<int>(std::count_if(haptics.requests.begin(), haptics.requests.end(),
                                              [&](const bl::haptic_request& r) { return r.pattern == pattern; }));
    }
};

TEST(AudioShippedGame, DoorsDollarsAndRadarsAreHeardAndDoorsAndDollarsFelt) {
    // The second level has a radar; the bot walks through doors, picks up every dollar and
    // passes the radar.
    counted_game g(1, /*bot=*/true, /*haptics_on=*/true);
    EXPECT_GE(g.plays("Door_Change"), 3);
    EXPECT_EQ(g.plays("Dollar"), 3);
    EXPECT_EQ(g.plays("Radar"), 1) << "the bot passes the level's radar once its last officer is behind her";
    EXPECT_EQ(g.plays("Success"), 1);
    // Each door and each dollar asks for one light impact and nothing else may: three doors and
    // three dollars would make six.
    EXPECT_EQ(g.requests(bl::haptic_pattern::light_impact), g.plays("Door_Change") + g.plays("Dollar"));
    EXPECT_GE(g.plays("Menu_Click"), 1) << "the first tap answers like a button";
}

TEST(AudioShippedGame, AChaseSoundsTheSirenAndACatchIsHeard) {
    // Straight down the middle of the first level: an officer chases her and catches her.
    counted_game g(0, /*bot=*/false, /*haptics_on=*/true);
    EXPECT_EQ(g.plays("Siren"), 1);
    EXPECT_EQ(g.plays("Catch"), 1);
    // The level ends in failure once, so the losing sound is heard a single time after the catch.
    EXPECT_EQ(g.plays("Fail"), 1);
}

TEST(AudioShippedGame, WithHapticsOffDoorsAndDollarsAreNotFelt) {
    counted_game g(1, /*bot=*/true, /*haptics_on=*/false);
    // Shows that doors were really passed, so the zero below comes from the haptics switch and not
    // from an uneventful run.
    EXPECT_GE(g.plays("Door_Change"), 3);
    EXPECT_EQ(g.requests(bl::haptic_pattern::light_impact), 0);
}

} // namespace
