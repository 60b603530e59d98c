// The box blur at the AVX2 level, for pictures whose window sums stay below
// 2^24 (BoxBlurRows.h); the sums are exact, so the order in which rows
// enter and leave them does not matter. Column sums are kept four words a
// column (blue, green and red weighted by alpha, then alpha), so that one
// vector adds a pixel; the walk that moves them to the next output row also
// lays out their prefix sums, and each output pixel takes its window sums as
// a difference of two of those. Each quotient is estimated in single
// precision and made exact by its remainder.
#include <immintrin.h>

#include "filters/effects/BoxBlurWalk.h"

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

__m128i WeightedPixel(const uint8_t* p) {
    int word;
    __builtin_memcpy(&word, p, 4);
    const __m128i pixel = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(word));
    const __m128i weights =
        _mm_blend_epi32(_mm_shuffle_epi32(pixel, 0xFF), _mm_set1_epi32(1), 0x8);
    return _mm_mullo_epi32(pixel, weights);
}

constexpr int kPrefetchAhead = 2048;  // bytes

// A MoveFn (BoxBlurWalk.h) for rows entering and leaving as Enter and Leave say.
template <bool Enter, bool Leave>
void MoveColumns(const uint8_t* entering, const uint8_t* leaving, int width, uint32_t* sums,
                 uint32_t* prefix) {
    __m128i running = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(prefix), running);
    int c = 0;
    for (; c + 2 <= width; c += 2) {
        __m256i* at = reinterpret_cast<__m256i*>(sums + 4 * c);
        __m256i v = _mm256_loadu_si256(at);
        if (Enter) {
            // The entering row is read for the first time: its cache lines
            // are asked for a few lines ahead, one line per 16 columns.
            if ((c & 15) == 0)
                _mm_prefetch(reinterpret_cast<const char*>(entering + 4 * c + kPrefetchAhead),
                             _MM_HINT_T0);
            v = _mm256_add_epi32(v, WeightedPair(entering + 4 * c));
        }
        if (Leave) v = _mm256_sub_epi32(v, WeightedPair(leaving + 4 * c));
        _mm256_storeu_si256(at, v);
        // (column c, columns c and c + 1) on top of the sum so far; only one
        // add a pair of columns stands in the chain from pair to pair.
        const __m128i low = _mm256_castsi256_si128(v);
        const __m128i pair = _mm_add_epi32(low, _mm256_extracti128_si256(v, 1));
        const __m256i scan = _mm256_inserti128_si256(v, pair, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + 4 * (c + 1)),
                            _mm256_add_epi32(scan, _mm256_broadcastsi128_si256(running)));
        running = _mm_add_epi32(running, pair);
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

// Words as single-precision values within one rounding: below 2^31 (Narrow)
// they convert as they are, above it the top bit goes in apart.
template <bool Narrow>
__m256 ToFloat(__m256i v) {
    if (Narrow) return _mm256_cvtepi32_ps(v);
    const __m256i high = _mm256_srli_epi32(v, 31);
    const __m256 low = _mm256_cvtepi32_ps(_mm256_and_si256(v, _mm256_set1_epi32(INT32_MAX)));
    return _mm256_add_ps(low,
                         _mm256_mul_ps(_mm256_cvtepi32_ps(high), _mm256_set1_ps(2147483648.0f)));
}

// Two pixels' window sums (blue, green, red, alpha each) to their bytes as
// words: colours floor(sum / alpha), 0 where alpha is 0, and alpha
// floor(alpha / area). Every divisor is below 2^24 and so exact in single
// precision; the estimate of n / d is within 2^-14 of it, its truncation the
// quotient or one off, and the remainder n - q d (exact in 32-bit words) says
// which.
template <bool Narrow>
__m256i Means(__m256i sums, __m256i area) {
    const __m256i divisors = _mm256_blend_epi32(_mm256_shuffle_epi32(sums, 0xFF), area, 0x88);
    const __m256 estimate = _mm256_div_ps(ToFloat<Narrow>(sums), _mm256_cvtepi32_ps(divisors));
    __m256i q = _mm256_cvttps_epi32(estimate);
    const __m256i rest = _mm256_sub_epi32(sums, _mm256_mullo_epi32(q, divisors));
    // rest < 0: one less; rest >= d: one more (each compare yields -1 where it holds).
    const __m256i zero = _mm256_setzero_si256();
    q = _mm256_add_epi32(q, _mm256_cmpgt_epi32(zero, rest));
    q = _mm256_sub_epi32(q,
                         _mm256_cmpgt_epi32(rest, _mm256_sub_epi32(divisors, _mm256_set1_epi32(1))));
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(divisors, zero), q);
}

// What one output row needs of the picture row's prefix sums.
struct RowPlan {
    const uint32_t* prefix;
    int64_t offsetX, window, pictureWidth;
    int outputWidth;
    __m256i area;
};

// The bytes of output pixels x .. x + 3, each in one word (blue lowest).
// Pixels past the row's end repeat its last one.
template <bool Narrow>
inline __attribute__((always_inline)) __m128i FourPixels(const RowPlan& plan, int64_t x,
                                                         bool inside) {
    __m256i low, high;
    if (inside) {
        const uint32_t* from = plan.prefix + 4 * (x - plan.offsetX);
        const uint32_t* to = from + 4 * plan.window;
        low = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(to)),
                               _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
        high = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + 8)),
                                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 8)));
    } else {
        __m128i sums[4];
        for (int k = 0; k < 4; ++k) {
            const int64_t at = x + k < plan.outputWidth ? x + k : plan.outputWidth - 1;
            sums[k] = WindowAt(plan.prefix, at, plan.offsetX, plan.window, plan.pictureWidth);
        }
        low = _mm256_set_m128i(sums[1], sums[0]);
        high = _mm256_set_m128i(sums[3], sums[2]);
    }
    // Words 0 .. 255: the packs keep them. The halves then hold pixels
    // (0, 2) and (1, 3), each pixel's bytes in one word.
    const __m256i words =
        _mm256_packs_epi32(Means<Narrow>(low, plan.area), Means<Narrow>(high, plan.area));
    const __m256i bytes = _mm256_packus_epi16(words, words);
    return _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(bytes, _mm256_setr_epi32(0, 4, 1, 5, 0, 4, 1, 5)));
}

// One output row of Step-byte pixels.
template <bool Narrow, int Step>
void WriteRow(uint8_t* out, const RowPlan& plan) {
    // Pixels [inFrom, inTo) have their whole window inside the picture: their
    // window sums are prefix[x - offsetX + window] - prefix[x - offsetX].
    const int64_t inFrom = plan.offsetX > 0 ? plan.offsetX : 0;
    const int64_t inTo = plan.pictureWidth - plan.window + plan.offsetX + 1;
    const int ow = plan.outputWidth;
    for (int x = 0; x < ow; x += 4, out += 4 * Step) {
        const __m128i pixels = FourPixels<Narrow>(plan, x, x >= inFrom && x + 4 <= inTo);
        if (Step == 4 && x + 4 <= ow) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), pixels);
            continue;
        }
        alignas(16) uint32_t words[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(words), pixels);
        for (int k = 0; k < 4 && x + k < ow; ++k) __builtin_memcpy(out + k * Step, words + k, Step);
    }
}

template <bool Narrow>
void WriteRow(uint8_t* out, int bytesPerPixel, const RowPlan& plan) {
    if (bytesPerPixel == 4)
        WriteRow<Narrow, 4>(out, plan);
    else
        WriteRow<Narrow, 3>(out, plan);
}

}  // namespace

void BlurAvx2(const BlurRows& b) {
    const int pw = b.pictureWidth, ph = b.pictureHeight;
    const RowPlan plan{b.prefix, b.offsetX, b.window, pw, b.outputWidth,
                       _mm256_set1_epi32(static_cast<int32_t>(b.window * b.window))};
    // The largest window sum, 255 * 255 for each picture pixel the window
    // holds, decides whether the sums convert as signed words.
    const int64_t cols = b.window < pw ? b.window : pw, rows = b.window < ph ? b.window : ph;
    const bool narrow = cols * rows * 255 * 255 <= INT32_MAX;
    const ColumnMoves moves{MoveColumns<false, false>, MoveColumns<false, true>,
                            MoveColumns<true, false>, MoveColumns<true, true>};
    WalkRows(b, moves, [&](uint8_t* out) {
        if (narrow)
            WriteRow<true>(out, b.outputBytesPerPixel, plan);
        else
            WriteRow<false>(out, b.outputBytesPerPixel, plan);
    });
}

}  // namespace box_rows
}  // namespace kelto
