#include "platform/run/input_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/ui_canvas.h"

namespace bl {

namespace {

// 1/64 pixel: a power of two, so positions and their differences on the screen are exact floats.
constexpr float grid = 64;

float on_grid(float v) { return std::round(v * grid) / grid; }

// A press or release is a position on the screen; the script refuses one off it.
vec2 on_screen(vec2 pos) {
    const pixel_rect screen = ui_canvas::reference_rect();
    return {std::clamp(on_grid(pos.x), screen.x0, screen.x1), std::clamp(on_grid(pos.y), screen.y0, screen.y1)};
}

std::string pair_text(vec2 v) { return exact_number_text(v.x) + " " + exact_number_text(v.y); }

} // namespace

std::string exact_number_text(double value) {
    // Plain decimals, as a script is written by hand: times and pixels are small numbers.
    char text[64];
    for (int decimals = 0; decimals <= 20; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
        if (std::strtod(text, nullptr) == value) return text;
    }
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

input_recorder::input_recorder(const world& w, std::uint64_t seed, float frame_step) : world_(w) {
    lines_ = "# Bright Lane input recording\n# replay: brightlane --headless --seed " + std::to_string(seed) +
             " --dt " + exact_number_text(frame_step) + " --script FILE\n";
}

vec2 input_recorder::on_report(kind what, vec2 pos) {
    // With no pointer held the UI ignores moves and releases; a script may not even hold them.
    if (what != kind::press && !held_) return pos;
    held_ = what != kind::release;
    if (what == kind::move) {
        const vec2 to{on_grid(pos.x), on_grid(pos.y)};
        const vec2 delta = to - pointer_;
        if (delta.x == 0 && delta.y == 0) return to; // not a movement: the UI drops it as well
        pointer_ = to;
        add_line("drag " + pair_text(delta));
        return to;
    }
    pointer_ = on_screen(pos);
    add_line((what == kind::press ? "press " : "release ") + pair_text(pointer_));
    return pointer_;
}

void input_recorder::record_click(std::string_view path) { add_line("click " + std::string(path)); }

void input_recorder::add_line(std::string_view event) {
    lines_ += exact_number_text(world_.time().real_time) + " " + std::string(event) + "\n";
}

std::string input_recorder::text() const {
    return lines_ + exact_number_text(world_.time().real_time) + " quit\n";
}

} // namespace bl
