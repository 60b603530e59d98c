// Colour means weighted by alpha, as the blurs write them.
#pragma once

#include <cstdint>

namespace kelto {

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
