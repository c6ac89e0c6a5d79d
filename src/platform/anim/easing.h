#pragma once
// Easing curves for tweens: each maps the elapsed fraction t of a tween (0..1) to the
// fraction of the way to the target. All start at 0 and end at exactly 1; out_back
// overshoots past 1 before settling.
namespace bl {

enum class ease {
    linear,
    in_quad,
    out_quad,
    in_out_quad,
    in_cubic,
    out_cubic, // 1 - (1 - t)^3: fast start, gentle landing (popup windows)
    in_out_cubic,
    in_sine,
    out_sine,
    in_out_sine,
    out_back,
};

// The curve used when a caller names none: a soft landing without overshoot.
constexpr ease default_ease = ease::out_quad;

// The eased fraction; t is clamped to 0..1 first.
float eased(ease curve, float t);

} // namespace bl
