/*
 * Computes each curve directly from the clamped fraction; the out curves use the remaining
 * fraction u, mirroring their in counterparts.
 */
#include "platform/anim/easing.h"

#include <algorithm>
#include <cmath>

namespace bl {

namespace {
constexpr float half_pi = 1.5707964f;
constexpr float pi = 3.1415927f;
// How far out_back overshoots (the customary 10 %).
constexpr float back_overshoot = 1.70158f;
} // namespace

float eased(ease curve, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float u = 1 - t; // the fraction still to go
    switch (curve) {
    case ease::linear: return t;
    case ease::in_quad: return t * t;
    case ease::out_quad: return 1 - u * u;
    case ease::in_out_quad: return t < 0.5f ? 2 * t * t : 1 - 2 * u * u;
    case ease::in_cubic: return t * t * t;
    case ease::out_cubic: return 1 - u * u * u;
    case ease::in_out_cubic: return t < 0.5f ? 4 * t * t * t : 1 - 4 * u * u * u;
    case ease::in_sine: return 1 - std::cos(t * half_pi);
    case ease::out_sine: return std::sin(t * half_pi);
    case ease::in_out_sine: return (1 - std::cos(t * pi)) / 2;
    // The cubic term is negative because t - 1 equals -u. At t = 0.5 this gives 1 - 0.338 + 0.425,
    // about 1.09, already past the target.
    case ease::out_back: return 1 + (back_overshoot + 1) * -(u * u * u) + back_overshoot * u * u;
    }
    // A value outside the enumerators falls back to linear.
    return t;
}

} // namespace bl
