#pragma once
// A colour with straight (not premultiplied) alpha, each channel 0..1.
namespace bl {

struct color {
    float r = 1, g = 1, b = 1, a = 1;
    friend constexpr bool operator==(color, color) = default;
};

} // namespace bl
