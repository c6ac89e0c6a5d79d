#pragma once
// Coins and the level counter are 32-bit signed values that wrap as two's-complement
// integers do: one coin past 2147483647 is -2147483648, one below -2147483648 is
// 2147483647. Plain `+` on std::int32_t would be undefined there; the sums are made on the
// unsigned type, whose wrap is defined, and turned back (a defined conversion since C++20).
#include <cstdint>

inline std::int32_t Wrapping_Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t Wrapping_Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline std::int32_t Wrapping_Mul(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}
