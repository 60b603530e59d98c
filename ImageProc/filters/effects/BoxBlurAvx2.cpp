// The box blur at the AVX2 level, for 32-bit pictures whose window sums stay
// below 2^24 (BoxBlurRows.h); the sums are exact, so the order in which rows
// enter and leave them does not matter. Column sums are kept four words a column (blue,
// green and red weighted by alpha, then alpha), so that one vector adds a
// pixel; each output row takes its window sums as differences of prefix sums
// of the column sums; each quotient is estimated in single precision and made
// exact by its remainder.
#include <immintrin.h>

#include "filters/effects/BoxBlurRows.h"

namespace kelto {
namespace box_rows {
namespace {

// Each of two pixels as (blue, green, red) times its alpha, then alpha.
__m256i WeightedPair(const uint8_t* p) {
    const __m256i pixels =
        _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
    const __m256i weights =
        _mm256_blend_epi32(_mm256_shuffle_epi32(pixels, 0xFF), _mm256_set1_epi32(1), 0x88);
    return _mm256_mullo_epi32(pixels, weights);
}

void WeightedPixel(const uint8_t* p, uint32_t w[4]) {
    const uint32_t a = p[3];
    w[0] = p[0] * a;
    w[1] = p[1] * a;
    w[2] = p[2] * a;
    w[3] = a;
}

// The column sums take a picture row's weighted pixels in (entering, when not
// null) and give another's back (leaving, when not null), in one walk.
void UpdateColumns(const uint8_t* entering, const uint8_t* leaving, int width, uint32_t* sums) {
    int c = 0;
    for (; c + 2 <= width; c += 2, sums += 8) {
        __m256i* at = reinterpret_cast<__m256i*>(sums);
        __m256i v = _mm256_loadu_si256(at);
        if (entering) v = _mm256_add_epi32(v, WeightedPair(entering + 4 * c));
        if (leaving) v = _mm256_sub_epi32(v, WeightedPair(leaving + 4 * c));
        _mm256_storeu_si256(at, v);
    }
    if (c < width) {
        uint32_t w[4];
        if (entering) {
            WeightedPixel(entering + 4 * c, w);
            for (int k = 0; k < 4; ++k) sums[k] += w[k];
        }
        if (leaving) {
            WeightedPixel(leaving + 4 * c, w);
            for (int k = 0; k < 4; ++k) sums[k] -= w[k];
        }
    }
}

// Unsigned words as single-precision values, within one rounding.
__m256 UnsignedToFloat(__m256i v) {
    const __m256i high = _mm256_srli_epi32(v, 31);
    const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(v, _mm256_set1_epi32(INT32_MAX)));
    return _mm256_add_ps(low,
                         _mm256_mul_ps(_mm256_cvtepi32_ps(high), _mm256_set1_ps(2147483648.0f)));
}

// Two pixels' window sums (blue, green, red, alpha each) to their bytes:
// colours floor(sum / alpha), 0 where alpha is 0, and alpha floor(alpha / area).
// Every divisor is below 2^24 and so exact in single precision; the estimate
// of n / d is within 2^-14 of it, its truncation the quotient or one off, and
// the remainder n - q d (exact in 32-bit words) says which.
__m256i Means(__m256i sums, __m256i area) {
    const __m256i divisors = _mm256_blend_epi32(_mm256_shuffle_epi32(sums, 0xFF), area, 0x88);
    const __m256 estimate = _mm256_div_ps(UnsignedToFloat(sums), _mm256_cvtepi32_ps(divisors));
    __m256i q = _mm256_cvttps_epi32(estimate);
    const __m256i r = _mm256_sub_epi32(sums, _mm256_mullo_epi32(q, divisors));
    // r < 0: one less; r >= d: one more (each compare yields -1 where it holds).
    const __m256i zero = _mm256_setzero_si256();
    q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(zero, r));
    q = _mm256_sub_epi32(q,
                         _mm256_cmpgt_epi32(r, _mm256_sub_epi32(divisors, _mm256_set1_epi32(1))));
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(divisors, zero), q);
}

int64_t Clamp(int64_t v, int64_t hi) { return v < 0 ? 0 : (v > hi ? hi : v); }

// The window sums of one output pixel: prefix[hi] - prefix[lo], four words.
__m128i WindowAt(const uint32_t* prefix, int64_t x, int64_t offsetX, int64_t window, int64_t pw) {
    const int64_t lo = Clamp(x - offsetX, pw);
    const int64_t hi = Clamp(x - offsetX + window, pw);
    const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefix + 4 * hi));
    const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prefix + 4 * lo));
    return _mm_sub_epi32(top, bottom);
}

// One output row of Step-byte pixels from the prefix sums of the column sums.
template <int Step>
void WriteRow(uint8_t* out, int ow, const uint32_t* prefix, int64_t offsetX, int64_t window,
              int64_t pw, __m256i area) {
    // Pixels [inFrom, inTo) have their whole window inside the picture: their
    // window sums are prefix[x - offsetX + window] - prefix[x - offsetX].
    const int64_t inFrom = offsetX > 0 ? offsetX : 0;
    const int64_t inTo = pw - window + offsetX + 1;
    for (int x = 0; x < ow; x += 2, out += 2 * Step) {
        __m128i first, second;
        if (x >= inFrom && x + 1 < inTo) {
            const uint32_t* low = prefix + 4 * (x - offsetX);
            const uint32_t* high = low + 4 * window;
            first = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high)),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(low)));
            second = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(high + 4)),
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(low + 4)));
        } else {
            first = WindowAt(prefix, x, offsetX, window, pw);
            second = x + 1 < ow ? WindowAt(prefix, x + 1, offsetX, window, pw) : first;
        }
        const __m256i q = Means(_mm256_set_m128i(second, first), area);
        // Words 0 .. 255: two saturating packs make the bytes of each half.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(q, q), q);
        const uint32_t lowPixel = static_cast<uint32_t>(_mm256_cvtsi256_si32(bytes));
        __builtin_memcpy(out, &lowPixel, Step);
        if (x + 1 < ow) {
            const uint32_t highPixel =
                static_cast<uint32_t>(_mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1)));
            __builtin_memcpy(out + Step, &highPixel, Step);
        }
    }
}

}  // namespace

void BlurAvx2(const BlurRows& b) {
    const int pw = b.pictureWidth, ph = b.pictureHeight;
    const __m256i area = _mm256_set1_epi32(static_cast<int32_t>(b.window * b.window));
    auto pictureRow = [&](int64_t y) { return b.picture + y * b.pictureStep; };

    // Output rows from the bottom up, so that picture and output rows are
    // walked in the order of memory (rows are stored bottom-up); the window of
    // output row y covers picture rows [y - offsetY, y - offsetY + window).
    const int64_t last = b.outputHeight - 1;
    const int64_t firstEnd = Clamp(last - b.offsetY + b.window, ph);
    for (int64_t y = Clamp(last - b.offsetY, ph); y < firstEnd; ++y)
        UpdateColumns(pictureRow(y), nullptr, pw, b.columns);

    for (int64_t y = last; y >= 0; --y) {
        if (y < last) {
            const int64_t leaving = y - b.offsetY + b.window, entering = y - b.offsetY;
            const uint8_t* gone = leaving >= 0 && leaving < ph ? pictureRow(leaving) : nullptr;
            const uint8_t* come = entering >= 0 && entering < ph ? pictureRow(entering) : nullptr;
            if (come || gone) UpdateColumns(come, gone, pw, b.columns);
        }
        // Prefix sums, modulo 2^32: every difference taken is a true sum below 2^32.
        // Locals: the vector stores could otherwise be taken to change b.
        const uint32_t* columns = b.columns;
        uint32_t* prefix = b.prefix;
        __m128i running = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix), running);
        for (int c = 0; c < pw; ++c) {
            running = _mm_add_epi32(
                running, _mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + 4 * c)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (c + 1)), running);
        }
        uint8_t* out = b.output + y * b.outputStep;
        if (b.outputBytesPerPixel == 4)
            WriteRow<4>(out, b.outputWidth, b.prefix, b.offsetX, b.window, pw, area);
        else
            WriteRow<3>(out, b.outputWidth, b.prefix, b.offsetX, b.window, pw, area);
    }
}

}  // namespace box_rows
}  // namespace kelto
