// The box blur at the SSE2 level (the 32-bit Windows build's too), for the
// pictures of BoxBlurRows.h: column sums four words a column, moved a row at
// a time with their prefix sums laid out in the same walk, as at the AVX2
// level. Each quotient floor(n / d) is trunc((n + 1/2) * (1 / d)) in double:
// n + 1/2 lies at least 1 / (2d) from any multiple of d, further than the two
// roundings can move a value below 256 for n below 2^32 and d below 2^24, so
// the truncation is exact.
#include <emmintrin.h>

#include <cstring>

#include "filters/effects/BoxBlurWalk.h"

namespace kelto {
namespace box_rows {
namespace {

// Each of two pixels as (blue, green, red) times its alpha, then alpha, in
// 16-bit lanes (every product fits): pixel 0 low, pixel 1 high.
__m128i WeightedPair16(const uint8_t* p) {
    const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    const __m128i pixels = _mm_unpacklo_epi8(bytes, _mm_setzero_si128());
    const __m128i alphas = _mm_shufflehi_epi16(_mm_shufflelo_epi16(pixels, 0xFF), 0xFF);
    // Alpha is weighted by 1.
    const __m128i keep = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i weights =
        _mm_or_si128(_mm_and_si128(alphas, keep), _mm_set_epi16(1, 0, 0, 0, 1, 0, 0, 0));
    return _mm_mullo_epi16(pixels, weights);
}

__m128i WeightedPixel(const uint8_t* p) {
    uint8_t pair[8] = {};
    std::memcpy(pair, p, 4);
    return _mm_unpacklo_epi16(WeightedPair16(pair), _mm_setzero_si128());
}

// A MoveFn (BoxBlurWalk.h) for rows entering and leaving as Enter and Leave say.
template <bool Enter, bool Leave>
void MoveColumns(const uint8_t* entering, const uint8_t* leaving, int width, uint32_t* sums,
                 uint32_t* prefix) {
    const __m128i zero = _mm_setzero_si128();
    __m128i running = zero;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix), running);
    int c = 0;
    for (; c + 2 <= width; c += 2) {
        __m128i* at = reinterpret_cast<__m128i*>(sums + 4 * c);
        __m128i first = _mm_loadu_si128(at), second = _mm_loadu_si128(at + 1);
        if (Enter) {
            const __m128i w = WeightedPair16(entering + 4 * c);
            first = _mm_add_epi32(first, _mm_unpacklo_epi16(w, zero));
            second = _mm_add_epi32(second, _mm_unpackhi_epi16(w, zero));
        }
        if (Leave) {
            const __m128i w = WeightedPair16(leaving + 4 * c);
            first = _mm_sub_epi32(first, _mm_unpacklo_epi16(w, zero));
            second = _mm_sub_epi32(second, _mm_unpackhi_epi16(w, zero));
        }
        _mm_storeu_si128(at, first);
        _mm_storeu_si128(at + 1, second);
        running = _mm_add_epi32(running, first);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (c + 1)), running);
        running = _mm_add_epi32(running, second);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (c + 2)), running);
    }
    if (c < width) {
        __m128i* at = reinterpret_cast<__m128i*>(sums + 4 * c);
        __m128i v = _mm_loadu_si128(at);
        if (Enter) v = _mm_add_epi32(v, WeightedPixel(entering + 4 * c));
        if (Leave) v = _mm_sub_epi32(v, WeightedPixel(leaving + 4 * c));
        _mm_storeu_si128(at, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix + 4 * (c + 1)),
                         _mm_add_epi32(running, v));
    }
}

// What one output row needs of the picture row's prefix sums.
struct RowPlan {
    const uint32_t* prefix;
    int64_t offsetX, window, pictureWidth;
    int outputWidth;
    __m128d areaReciprocal;  // (1 / area) in both lanes
};

// Two unsigned words (the low two of v) plus one half, as doubles (exact).
__m128d HalfAbove(__m128i v) {
    const __m128i flipped = _mm_xor_si128(v, _mm_set1_epi32(INT32_MIN));
    return _mm_add_pd(_mm_cvtepi32_pd(flipped), _mm_set1_pd(2147483648.5));
}

// One pixel's bytes in the low word: colours floor(sum / alpha) (0 where
// alpha is 0, whose colour sums are 0 too), alpha floor(alpha / area).
__m128i Means(__m128i sums, __m128d alphaReciprocal, const RowPlan& plan) {
    const __m128d byAlpha = _mm_unpacklo_pd(alphaReciprocal, alphaReciprocal);
    const __m128d last = _mm_unpacklo_pd(alphaReciprocal, plan.areaReciprocal);
    const __m128i low = _mm_cvttpd_epi32(_mm_mul_pd(HalfAbove(sums), byAlpha));
    const __m128i high = _mm_cvttpd_epi32(_mm_mul_pd(HalfAbove(_mm_srli_si128(sums, 8)), last));
    return _mm_unpacklo_epi64(low, high);
}

// The bytes of output pixels x and x + 1, each in one word (blue lowest).
__m128i TwoPixels(const RowPlan& plan, int64_t x, bool inside) {
    __m128i first, second;
    if (inside) {
        const uint32_t* from = plan.prefix + 4 * (x - plan.offsetX);
        const uint32_t* to = from + 4 * plan.window;
        first = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to)),
                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
        second = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(to + 4)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 4)));
    } else {
        const int64_t next = x + 1 < plan.outputWidth ? x + 1 : x;
        first = WindowAt(plan.prefix, x, plan.offsetX, plan.window, plan.pictureWidth);
        second = WindowAt(plan.prefix, next, plan.offsetX, plan.window, plan.pictureWidth);
    }
    // The alpha sums (below 2^24) of both, at least 1, and their reciprocals.
    const __m128i alphas = _mm_srli_si128(_mm_unpackhi_epi32(first, second), 8);
    const __m128d reciprocals =
        _mm_div_pd(_mm_set1_pd(1.0), _mm_max_pd(_mm_cvtepi32_pd(alphas), _mm_set1_pd(1.0)));
    const __m128d secondReciprocal = _mm_unpackhi_pd(reciprocals, reciprocals);
    const __m128i words = _mm_packs_epi32(Means(first, reciprocals, plan),
                                          Means(second, secondReciprocal, plan));
    return _mm_packus_epi16(words, words);
}

template <int Step>
void WriteRow(uint8_t* out, const RowPlan& plan) {
    const int64_t inFrom = plan.offsetX > 0 ? plan.offsetX : 0;
    const int64_t inTo = plan.pictureWidth - plan.window + plan.offsetX + 1;
    const int ow = plan.outputWidth;
    for (int x = 0; x < ow; x += 2, out += 2 * Step) {
        const __m128i pixels = TwoPixels(plan, x, x >= inFrom && x + 2 <= inTo);
        uint32_t words[4];
        _mm_storeu_si128(reinterpret_cast<__m128i*>(words), pixels);
        std::memcpy(out, words, Step);
        if (x + 1 < ow) std::memcpy(out + Step, words + 1, Step);
    }
}

}  // namespace

void BlurSse2(const BlurRows& b) {
    const RowPlan plan{b.prefix, b.offsetX, b.window, b.pictureWidth, b.outputWidth,
                       _mm_set1_pd(1.0 / static_cast<double>(b.window * b.window))};
    const ColumnMoves moves{MoveColumns<false, false>, MoveColumns<false, true>,
                            MoveColumns<true, false>, MoveColumns<true, true>};
    WalkRows(b, moves, [&](uint8_t* out) {
        if (b.outputBytesPerPixel == 4)
            WriteRow<4>(out, plan);
        else
            WriteRow<3>(out, plan);
    });
}

}  // namespace box_rows
}  // namespace kelto
