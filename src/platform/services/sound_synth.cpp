#include "platform/services/sound_synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>

#include "platform/services/debug_log.h"

namespace bl {

namespace {

constexpr double rate = synth_sample_rate;

// One harmonic of a voice and its level.
struct partial {
    int harmonic = 0;
    double level = 0;
};

// How a note sounds: its harmonics and its envelope (a linear attack, an exponential decay
// with time constant `decay_s`, and a linear release that brings the last sample to zero).
struct voice {
    std::array<partial, 4> partials;
    double attack_s;
    double decay_s;
    double release_s;
};

enum class timbre { bell, coin, tick, horn, pluck, bass, pad, count };

constexpr voice voices[] = {
    /* bell  */ {{{{1, 1.0}, {2, 0.35}, {3, 0.12}, {4, 0.05}}}, 0.003, 0.25, 0.015},
    /* coin  */ {{{{1, 1.0}, {3, 0.33}, {5, 0.2}, {7, 0.14}}}, 0.002, 0.3, 0.015},
    /* tick  */ {{{{1, 1.0}, {3, 0.3}}}, 0.001, 0.008, 0.005},
    /* horn  */ {{{{1, 1.0}, {2, 0.3}, {3, 0.3}, {4, 0.1}}}, 0.02, 0.5, 0.04},
    /* pluck */ {{{{1, 1.0}, {2, 0.5}, {3, 0.25}, {4, 0.1}}}, 0.005, 0.18, 0.02},
    /* bass  */ {{{{1, 1.0}, {2, 0.4}, {3, 0.1}}}, 0.008, 0.4, 0.03},
    // The root's octave, fifth and double octave, as an organ's drawbars: a whole open
    // chord in one note, played an octave below the chord's root.
    /* pad   */ {{{{2, 1.0}, {3, 0.6}, {4, 0.3}}}, 0.06, 1.5, 0.08},
};
static_assert(std::size(voices) == static_cast<std::size_t>(timbre::count));

// One cycle of a voice's waveform, plus a copy of the first sample at the end so that
// interpolation never has to wrap. A note reads it at its own speed: one lookup per sample
// however many harmonics the voice has.
constexpr int cycle_bits = 11;
constexpr int cycle_size = 1 << cycle_bits;
using cycle = std::array<float, cycle_size + 1>;

const cycle& cycle_of(timbre t) {
    static const auto cycles = [] {
        std::array<cycle, std::size(voices)> built{};
        for (std::size_t v = 0; v < std::size(voices); ++v)
            for (int i = 0; i <= cycle_size; ++i) {
                double value = 0;
                for (const partial& p : voices[v].partials)
                    value += p.level * std::sin(2 * std::numbers::pi * p.harmonic * i / cycle_size);
                built[v][i] = static_cast<float>(value);
            }
        return built;
    }();
    return cycles[static_cast<std::size_t>(t)];
}

struct note {
    double start_s;
    double length_s;
    double frequency;
    double level;
    timbre sound;
};

double midi_hz(int key) { return 440.0 * std::exp2((key - 69) / 12.0); }

// Adds one note into `mix`. Samples past the end land at the start, so a loop hears the
// tail of its last notes under its first ones, as if it had been playing before. (An
// effect's mix is long enough for all its notes, so nothing of it wraps.)
void add_note(std::vector<float>& mix, const note& n) {
    const voice& shape = voices[static_cast<std::size_t>(n.sound)];
    const cycle& wave = cycle_of(n.sound);
    const long size = static_cast<long>(mix.size());
    const long count = std::lround(n.length_s * rate);
    const double attack_samples = shape.attack_s * rate;
    const double release_samples = shape.release_s * rate;
    const long attack_end = std::lround(std::ceil(attack_samples));
    const long release_start = count - std::lround(std::floor(release_samples));
    const double decay_per_sample = std::exp(-1 / (shape.decay_s * rate));
    // The phase is a 32-bit fraction of a cycle that wraps by itself; its top bits index
    // the cycle and the rest interpolate between two of its samples.
    constexpr int fraction_bits = 32 - cycle_bits;
    constexpr std::uint32_t fraction_mask = (1u << fraction_bits) - 1;
    constexpr double fraction_scale = 1.0 / (1u << fraction_bits);
    const auto phase_step = static_cast<std::uint32_t>(std::lround(n.frequency / rate * 4294967296.0));
    std::uint32_t phase = 0;
    double decay = n.level;
    long at = std::lround(n.start_s * rate) % size;
    for (long i = 0; i < count; ++i) {
        double gain = decay;
        if (i < attack_end) gain *= i / attack_samples;
        if (i >= release_start) gain *= (count - i) / release_samples;
        const std::uint32_t index = phase >> fraction_bits;
        const double fraction = (phase & fraction_mask) * fraction_scale;
        mix[at] += static_cast<float>(gain * (wave[index] + fraction * (wave[index + 1] - wave[index])));
        decay *= decay_per_sample;
        phase += phase_step;
        if (++at == size) at = 0;
    }
}

// Scales the mix so its loudest sample sits at `peak` of full scale.
std::vector<std::int16_t> to_pcm(const std::vector<float>& mix, double peak) {
    float loudest = 0;
    for (float s : mix) loudest = std::max(loudest, std::abs(s));
    const double gain = loudest > 0 ? peak * 32767 / loudest : 0;
    std::vector<std::int16_t> pcm(mix.size());
    std::transform(mix.begin(), mix.end(), pcm.begin(), [gain](float s) {
        // Rounds half away from zero, like std::lround but without a library call.
        const double scaled = s * gain;
        return static_cast<std::int16_t>(scaled + (scaled < 0 ? -0.5 : 0.5));
    });
    return pcm;
}

// An effect lasts until its last note has ended.
std::vector<std::int16_t> render_effect(std::span<const note> notes) {
    double end_s = 0;
    for (const note& n : notes) end_s = std::max(end_s, n.start_s + n.length_s);
    std::vector<float> mix(std::lround(end_s * rate) + 1);  // + 1: no note reaches the end
    for (const note& n : notes) add_note(mix, n);
    return to_pcm(mix, 0.7);
}

// A line of a music, on a grid of `step_beats`: a key number starts a note, -1 holds the one
// before for another step, 0 is a rest.
struct track {
    std::span<const int> steps;
    double step_beats;
    timbre sound;
    double level;
};

constexpr int hold = -1;
constexpr int rest = 0;
// Notes sound for this share of their steps, which leaves room for their release.
constexpr double gate = 0.9;

std::vector<std::int16_t> render_music(double beats_per_minute, int bars, std::span<const track> tracks) {
    const double beat_s = 60.0 / beats_per_minute;
    std::vector<float> mix(std::lround(bars * 4 * beat_s * rate));
    for (const track& line : tracks) {
        const double step_s = line.step_beats * beat_s;
        for (std::size_t i = 0; i < line.steps.size(); ++i) {
            if (line.steps[i] <= rest) continue;
            std::size_t steps = 1;
            while (i + steps < line.steps.size() && line.steps[i + steps] == hold) ++steps;
            add_note(mix, {i * step_s, steps * step_s * gate, midi_hz(line.steps[i]), line.level, line.sound});
        }
    }
    // Half the effects' peak: the music sits under every effect played over it.
    return to_pcm(mix, 0.35);
}

std::vector<std::int16_t> success() {
    // Up the major chord, the top note held.
    const note notes[] = {{0.00, 0.30, midi_hz(72), 0.8, timbre::bell},
                          {0.09, 0.30, midi_hz(76), 0.8, timbre::bell},
                          {0.18, 0.30, midi_hz(79), 0.8, timbre::bell},
                          {0.27, 0.60, midi_hz(84), 1.0, timbre::bell}};
    return render_effect(notes);
}

std::vector<std::int16_t> fail() {
    // Down by semitones, the last note held: the classic "wah wah wah waah".
    const note notes[] = {{0.0, 0.18, midi_hz(67), 1.0, timbre::horn},
                          {0.2, 0.18, midi_hz(66), 1.0, timbre::horn},
                          {0.4, 0.18, midi_hz(65), 1.0, timbre::horn},
                          {0.6, 0.50, midi_hz(64), 1.0, timbre::horn}};
    return render_effect(notes);
}

std::vector<std::int16_t> menu_click() {
    const note notes[] = {{0.0, 0.035, 1600, 1.0, timbre::tick}};
    return render_effect(notes);
}

std::vector<std::int16_t> buy_item() {
    // The coin's "ka" then its ringing "ching" a fourth higher.
    const note notes[] = {{0.00, 0.08, midi_hz(83), 0.7, timbre::coin},
                          {0.07, 0.45, midi_hz(88), 1.0, timbre::coin}};
    return render_effect(notes);
}

std::vector<std::int16_t> new_item() {
    // A quick run up the pentatonic scale that fades as it climbs.
    constexpr int keys[] = {84, 86, 88, 91, 93, 96, 98, 100};
    std::vector<note> notes;
    for (std::size_t i = 0; i < std::size(keys); ++i)
        notes.push_back({i * 0.05, 0.3, midi_hz(keys[i]), 1.0 - i * 0.08, timbre::bell});
    return render_effect(notes);
}

std::vector<std::int16_t> door_change() {
    // A quick rising pop as the piece changes: a pluck and a bell a fifth above it.
    const note notes[] = {{0.00, 0.10, midi_hz(79), 0.8, timbre::pluck},
                          {0.05, 0.22, midi_hz(86), 1.0, timbre::bell}};
    return render_effect(notes);
}

std::vector<std::int16_t> dollar() {
    // A short bright "ding-ding", higher and quicker than the purchase.
    const note notes[] = {{0.00, 0.06, midi_hz(88), 0.7, timbre::coin},
                          {0.05, 0.22, midi_hz(95), 1.0, timbre::coin}};
    return render_effect(notes);
}

std::vector<std::int16_t> radar() {
    // Two scanner beeps, the second higher: the meter is full again.
    const note notes[] = {{0.00, 0.09, midi_hz(81), 1.0, timbre::bell},
                          {0.13, 0.16, midi_hz(88), 1.0, timbre::bell}};
    return render_effect(notes);
}

std::vector<std::int16_t> siren() {
    // The police "wee-woo", twice.
    std::vector<note> notes;
    for (int i = 0; i < 4; ++i) notes.push_back({i * 0.22, 0.2, midi_hz(i % 2 == 0 ? 79 : 74), 1.0, timbre::horn});
    return render_effect(notes);
}

std::vector<std::int16_t> catch_sound() {
    // A low thump under two falling horn notes: she is caught.
    const note notes[] = {{0.00, 0.35, midi_hz(36), 1.0, timbre::bass},
                          {0.00, 0.12, midi_hz(58), 0.8, timbre::horn},
                          {0.13, 0.35, midi_hz(53), 0.8, timbre::horn}};
    return render_effect(notes);
}

// Both musics are four bars of four beats, one chord a bar; the melodies are in eighths.
std::vector<std::int16_t> level_music_01() {
    // C, G, A minor, F at 120 beats a minute: a bright melody over a bass on every beat.
    constexpr int melody[] = {
        76, hold, 79, hold, 84, hold, 83, 81,    //
        79, hold, hold, 74, 76, hold, 74, hold,  //
        72, hold, 76, hold, 81, hold, 79, 76,    //
        77, hold, 76, 74, 72, hold, hold, rest,  //
    };
    constexpr int low[] = {48, 55, 48, 55, 43, 50, 43, 50, 45, 52, 45, 52, 41, 48, 41, 48};
    constexpr int chords[] = {48, 43, 45, 41};
    const track tracks[] = {{melody, 0.5, timbre::pluck, 1.0},
                            {low, 1, timbre::bass, 0.8},
                            {chords, 4, timbre::pad, 0.3}};
    return render_music(120, 4, tracks);
}

std::vector<std::int16_t> level_music_02() {
    // A minor, F, C, G at 150 beats a minute over a bass pumping in octaves.
    constexpr int melody[] = {
        69, hold, 72, hold, 76, hold, 74, 72,      //
        72, hold, hold, hold, 69, hold, 65, hold,  //
        67, hold, 72, hold, 76, hold, 79, hold,    //
        74, hold, 71, hold, 67, hold, 71, 74,      //
    };
    constexpr int low[] = {
        45, 45, 57, 45, 45, 57, 45, 57,  //
        41, 41, 53, 41, 41, 53, 41, 53,  //
        48, 48, 60, 48, 48, 60, 48, 60,  //
        43, 43, 55, 43, 43, 55, 43, 55,  //
    };
    constexpr int chords[] = {45, 41, 48, 43};
    const track tracks[] = {{melody, 0.5, timbre::pluck, 1.0},
                            {low, 0.5, timbre::bass, 0.6},
                            {chords, 4, timbre::pad, 0.3}};
    return render_music(150, 4, tracks);
}

struct sound_entry {
    std::string_view name;
    std::vector<std::int16_t> (*make)();
};

constexpr sound_entry sounds[] = {
    {"Success", success},
    {"Fail", fail},
    {"Menu_Click", menu_click},
    {"Buy_Item", buy_item},
    {"New_Item", new_item},
    {"Door_Change", door_change},
    {"Dollar", dollar},
    {"Radar", radar},
    {"Siren", siren},
    {"Catch", catch_sound},
    {"Level_Music_01", level_music_01},
    {"Level_Music_02", level_music_02},
};

} // namespace

std::vector<std::string_view> synth_sound_names() {
    std::vector<std::string_view> names;
    for (const sound_entry& entry : sounds) names.push_back(entry.name);
    return names;
}

std::vector<std::int16_t> synthesize_sound(std::string_view name) {
    for (const sound_entry& entry : sounds)
        if (entry.name == name) return entry.make();
    debug_log("sound synth: no sound named \"" + std::string(name) + "\"");
    return {};
}

} // namespace bl
