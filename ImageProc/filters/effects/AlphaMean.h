// Exact means as the blurs write them: of a window by its size, of colours
// weighted by alpha by the alpha sum.
#pragma once

#include <cstdint>

namespace kelto {

// Exact floor(n / d) by a multiply and shift for numerators up to 255 * d and
// divisors up to 4103: with m = floor(2^32 / d) + 1 the error term n * d stays
// below 2^32, so no quotient is off by one.
class ByteMeanDivisor {
public:
    static constexpr uint64_t kLargest = 4103;
    explicit ByteMeanDivisor(uint64_t d)
        : divisor_(d), multiplier_(d <= kLargest ? (uint64_t{1} << 32) / d + 1 : 0) {}
    uint64_t Divide(uint64_t n) const {
        return multiplier_ ? (n * multiplier_) >> 32 : n / divisor_;
    }

private:
    uint64_t divisor_;
    uint64_t multiplier_;
};

// floor(n / d) for several numerators n of one divisor d, both below 2^32 and
// d not 0, through one reciprocal of d: n times it in double is within 2^-44 of
// n / d for such values, so the truncated product is the quotient or one off,
// and the remainder says which.
class SharedDivisor {
public:
    explicit SharedDivisor(uint32_t d) : divisor_(d), reciprocal_(1.0 / d) {}
    uint32_t Divide(uint32_t n) const {
        int64_t q = static_cast<int64_t>(n * reciprocal_);
        const int64_t r = int64_t{n} - q * divisor_;
        if (r < 0) {
            --q;
        } else if (r >= divisor_) {
            ++q;
        }
        return static_cast<uint32_t>(q);
    }

private:
    int64_t divisor_;
    double reciprocal_;
};

// The colour bytes of a window from its weighted sums and alpha sum a (not 0).
template <typename Acc>
inline void WriteAlphaMean(uint8_t* out, Acc b, Acc g, Acc r, Acc a) {
    if constexpr (sizeof(Acc) == 4) {
        const SharedDivisor byAlpha(a);
        out[0] = static_cast<uint8_t>(byAlpha.Divide(b));
        out[1] = static_cast<uint8_t>(byAlpha.Divide(g));
        out[2] = static_cast<uint8_t>(byAlpha.Divide(r));
    } else {
        out[0] = static_cast<uint8_t>(b / a);
        out[1] = static_cast<uint8_t>(g / a);
        out[2] = static_cast<uint8_t>(r / a);
    }
}

}  // namespace kelto
