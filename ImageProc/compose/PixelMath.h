// Exact integer helpers shared by the compositing kernels.
#pragma once

#include <cstdint>

namespace kelto {

// Division by a divisor d in 1..510 for numerators up to 255 * d, by a
// multiply and shift: with m = floor(2^32 / d) + 1 the error term n * (m * d -
// 2^32) stays below 2^32 for such n, so the quotient is exact.
struct SmallDivisor {
    uint64_t multiplier = 0;
    constexpr explicit SmallDivisor(uint32_t d = 1) : multiplier((uint64_t{1} << 32) / d + 1) {}
    uint32_t Divide(uint32_t n) const { return static_cast<uint32_t>((n * multiplier) >> 32); }
};

}  // namespace kelto
