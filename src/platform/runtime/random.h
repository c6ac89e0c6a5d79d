#pragma once
// The one seeded random source of a world (sound pitch, particles, the bot), so a headless
// run is repeatable from its seed.
#include <cstdint>

namespace bl {

class random_source {
public:
    explicit random_source(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed) { state_ = seed ? seed : 0x9E3779B97F4A7C15ull; }

    std::uint32_t next_u32() {
        // xorshift64*: small, fast and good enough for gameplay randomness.
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
    }
    // A float in [lo, hi], both ends included.
    float uniform(float lo, float hi) {
        const float u = static_cast<float>(next_u32() >> 8) / 16777215.0f;
        return lo + (hi - lo) * u;
    }
    // An integer in [lo, hi), hi > lo.
    int range(int lo, int hi) { return lo + static_cast<int>(next_u32() % static_cast<std::uint32_t>(hi - lo)); }

private:
    std::uint64_t state_;
};

} // namespace bl
