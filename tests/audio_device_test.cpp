#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "openal_loopback.h"
#include "platform/hosts/native/openal_audio_device.h"
#include "platform/services/debug_log.h"
#include "platform/services/silent_audio_device.h"
#include "platform/services/sound_synth.h"

namespace {

using openal_loopback::peak;

double seconds(const std::vector<std::int16_t>& pcm) { return pcm.size() / double(bl::synth_sample_rate); }

struct sound_case {
    const char* name;
    bool music;
};

constexpr sound_case sound_cases[] = {
    {"Success", false},        {"Fail", false},          {"Menu_Click", false}, {"Buy_Item", false},
    {"New_Item", false},       {"Door_Change", false},   {"Dollar", false},     {"Radar", false},
    {"Siren", false},          {"Catch", false},         {"Level_Music_01", true}, {"Level_Music_02", true},
};

TEST(AudioSynth, ListsEverySoundTheGamePlays) {
    std::vector<std::string_view> expected;
    for (const sound_case& c : sound_cases) expected.push_back(c.name);
    EXPECT_EQ(bl::synth_sound_names(), expected);
}

TEST(AudioSynth, SoundsAreAudibleOfSaneLengthAndRepeatable) {
    for (const sound_case& c : sound_cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> pcm = bl::synthesize_sound(c.name);
        if (c.music) {
            EXPECT_GE(seconds(pcm), 2.0);
            EXPECT_LE(seconds(pcm), 15.0);
        } else {
            EXPECT_GE(seconds(pcm), 0.02);
            EXPECT_LE(seconds(pcm), 2.0);
            // An effect fades in and out, so it neither starts nor ends with a click.
            EXPECT_LE(std::abs(pcm.front()), 100);
            EXPECT_LE(std::abs(pcm.back()), 100);
        }
        // Loud enough to hear, with headroom left so nothing clips.
        EXPECT_GE(peak(pcm), 32767 / 4);
        EXPECT_LT(peak(pcm), 32767);
        EXPECT_EQ(bl::synthesize_sound(c.name), pcm) << "the same name must give the same samples";
    }
}

TEST(AudioSynth, MusicLoopsWrapWithoutAClick) {
    for (const sound_case& c : sound_cases) {
        if (!c.music) continue;
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> pcm = bl::synthesize_sound(c.name);
        ASSERT_FALSE(pcm.empty());
        // Looping goes from the last sample straight to the first: that step must be as
        // small as a quiet passage's, a small fraction of the music's loudest sample.
        EXPECT_LE(std::abs(pcm.back() - pcm.front()), peak(pcm) / 50);
    }
}

TEST(AudioSynth, UnknownNameGivesNoSamplesAndOneLogLine) {
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    EXPECT_TRUE(bl::synthesize_sound("success").empty());  // names are case-sensitive
    EXPECT_EQ(log.lines, std::vector<std::string>{"sound synth: no sound named \"success\""});
}

TEST(AudioSilentDevice, KeepsEachSourcesSettingsAndCountsPlays) {
    bl::silent_audio_device device;
    const std::vector<std::int16_t> click = bl::synthesize_sound("Menu_Click");
    const bl::audio_buffer first = device.create_buffer(click, bl::synth_sample_rate);
    const bl::audio_buffer second = device.create_buffer(click, bl::synth_sample_rate);
    const bl::audio_source source = device.create_source();
    ASSERT_NE(first, bl::audio_buffer::none);
    ASSERT_NE(second, first);

    const bl::silent_audio_device::source_state* state = device.state(source);
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->playing);
    EXPECT_FALSE(state->muted);
    EXPECT_FLOAT_EQ(state->pitch, 1.0f);

    device.set_looping(source, true);
    device.set_pitch(source, 1.1f);
    device.play(source, first);
    device.play(source, second);  // a restart counts as a play
    EXPECT_EQ(state->plays, 2);
    EXPECT_EQ(state->buffer, second);
    EXPECT_TRUE(state->looping);
    EXPECT_FLOAT_EQ(state->pitch, 1.1f);

    // Muting keeps the source playing; stopping does not change the mute.
    device.set_muted(source, true);
    EXPECT_TRUE(device.is_playing(source));
    device.stop(source);
    EXPECT_FALSE(device.is_playing(source));
    EXPECT_TRUE(state->muted);
}

TEST(AudioSilentDevice, RefusesBadArgumentsWithOneLineEachAndChangesNothing) {
    bl::silent_audio_device device;
    bl::capture_log_sink log;
    bl::scoped_log_sink scope(log);
    const std::vector<std::int16_t> click = bl::synthesize_sound("Menu_Click");
    const bl::audio_buffer buffer = device.create_buffer(click, bl::synth_sample_rate);
    const bl::audio_source source = device.create_source();
    const bl::audio_source gone = device.create_source();
    device.destroy_source(gone);

    EXPECT_EQ(device.create_buffer({}, bl::synth_sample_rate), bl::audio_buffer::none);
    EXPECT_EQ(device.create_buffer(click, 0), bl::audio_buffer::none);
    device.set_pitch(source, 0.0f);
    device.set_pitch(source, -1.0f);
    device.set_pitch(source, std::nanf(""));
    device.play(source, bl::audio_buffer{99});
    device.play(gone, buffer);  // a destroyed source's handle stays refused
    device.set_muted(bl::audio_source::none, true);
    EXPECT_EQ(log.lines.size(), 8u);
    EXPECT_EQ(log.lines.back(), "audio device: set_muted refused: unknown source 0");
    EXPECT_EQ(device.state(gone), nullptr);
    EXPECT_FALSE(device.is_playing(gone));
    EXPECT_FLOAT_EQ(device.state(source)->pitch, 1.0f);
    EXPECT_EQ(device.state(source)->plays, 0);
}

TEST(AudioOpenAL, LoopbackMixesSuccessAndMutingSilencesItWithoutStopping) {
    openal_loopback::scoped_config config;
    if (!bl::openal_audio_device::loopback_supported())
        GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback, so nothing can be rendered into memory";
    const auto device = bl::openal_audio_device::open_loopback(1);
    ASSERT_NE(device, nullptr);
    const std::vector<std::int16_t> success = bl::synthesize_sound("Success");
    const bl::audio_buffer buffer = device->create_buffer(success, bl::synth_sample_rate);
    const bl::audio_source source = device->create_source();
    ASSERT_NE(buffer, bl::audio_buffer::none);
    ASSERT_NE(source, bl::audio_source::none);
    constexpr int tenth_second = bl::openal_audio_device::loopback_sample_rate / 10;

    // Started muted, the mix is exact silence from its first sample, yet the sound plays.
    device->set_muted(source, true);
    device->play(source, buffer);
    EXPECT_EQ(peak(device->render(tenth_second)), 0);
    EXPECT_TRUE(device->is_playing(source));

    // Unmuted it is heard at once.
    device->set_muted(source, false);
    EXPECT_GT(peak(device->render(tenth_second)), 1000);

    // Muted while sounding: after the short gain ramp the mix is exact silence again, and
    // the sound goes on playing underneath.
    device->set_muted(source, true);
    device->render(tenth_second);
    EXPECT_EQ(peak(device->render(tenth_second)), 0);
    EXPECT_TRUE(device->is_playing(source));

    // Left alone, a sound that does not loop ends by itself.
    device->render(bl::openal_audio_device::loopback_sample_rate);
    EXPECT_FALSE(device->is_playing(source));
}

} // namespace
